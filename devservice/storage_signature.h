#pragma once
// The signatures of the signed storage targets the service hands out: a browser-upload form with a
// signature-version-4 policy, and a signed PUT URL. Both are HMAC-SHA256 under the service's own
// storage secret, which never leaves the service.

#include <string>
#include <string_view>

namespace devservice::storage {

// Lower-case hexadecimal HMAC-SHA256 of `message` under `key`.
std::string HmacHex(std::string_view key, std::string_view message);
// The form's signature: the policy (base64 text) signed with the key derived from the secret for
// the credential's date, region and service ("AWS4" + secret, then date, region, service,
// "aws4_request").
std::string PolicySignature(std::string_view secret, std::string_view date, std::string_view region,
                            std::string_view service, std::string_view policyBase64);
std::string Base64(std::string_view bytes);
// Empty for text that is not base64.
std::string FromBase64(std::string_view text);
// Constant-time comparison of two signatures.
bool SameSignature(std::string_view a, std::string_view b);
// 32 random bytes in hexadecimal, from the system's generator.
std::string RandomSecret();

}  // namespace devservice::storage
