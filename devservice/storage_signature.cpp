/*
 * Computes HMAC-SHA256 signatures through OpenSSL, together with the base64 and hex text they
 * travel in. Raw digests stay inside the unnamed namespace, and the public functions turn them
 * into hex as their last step. The functions share no state, so they need no lock. A failing HMAC
 * or random generator throws, while undecodable base64 comes back as an empty string.
 */
#include "devservice/storage_signature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace devservice::storage {
namespace {

std::string Hex(const unsigned char* data, size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(kHex[data[i] >> 4]);
        out.push_back(kHex[data[i] & 15]);
    }
    return out;
}

std::string Hmac(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &size))
        throw std::runtime_error("HMAC-SHA256 failed");
    // The digest is raw bytes and may hold zeros, so the string is built from the reported size.
    return std::string(reinterpret_cast<const char*>(digest), size);
}

}  // namespace

std::string HmacHex(std::string_view key, std::string_view message) {
    const std::string digest = Hmac(key, message);
    return Hex(reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
}

std::string PolicySignature(std::string_view secret, std::string_view date, std::string_view region,
                            std::string_view service, std::string_view policyBase64) {
    // Each digest becomes the next key as raw bytes; passing hex between the steps would give
    // another signature.
    std::string key = Hmac("AWS4" + std::string(secret), date);
    key = Hmac(key, region);
    key = Hmac(key, service);
    key = Hmac(key, "aws4_request");
    return HmacHex(key, policyBase64);
}

std::string Base64(std::string_view bytes) {
    // Four characters for each started group of 3 bytes, plus the terminating zero EVP_EncodeBlock
    // writes: 5 bytes need 8 + 1.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), n < 0 ? 0 : n);
}

std::string FromBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return {};
    std::vector<unsigned char> out(text.size() / 4 * 3 + 1);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return {};
    // "aGVsbG8=" decodes to n = 6, and its one padding sign brings the size to 5.
    size_t size = static_cast<size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (text.ends_with("==")) size -= 2;
    else if (text.ends_with("=")) size -= 1;
    return std::string(reinterpret_cast<const char*>(out.data()), size);
}

bool SameSignature(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same length from both sides, so the sizes must be compared first.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomSecret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for the storage secret");
    return Hex(bytes, sizeof bytes);
}

}  // namespace devservice::storage
