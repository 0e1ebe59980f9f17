#pragma once
// The conventions every REST call of the backend client follows: URLs built on the selected
// server, the bearer token (sent only to that server), percent-encoded queries, the success tests,
// the time-outs, and the checks on URLs taken from answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/web_request.h"

namespace Backend {

// Messages of failures that are not the platform's own.
inline constexpr const char* kNoServerMessage = "No server is configured";
inline constexpr const char* kUnreadableAnswerMessage = "The service's answer could not be read";
inline constexpr const char* kWrongUrlMessage = "Wrong URL";

// Seconds; requests not listed have no time-out of their own.
inline constexpr double kSearchTimeout = 10;    // 3D search, album pages, 2D search
inline constexpr double kItemTimeout = 20;      // a media item by id
inline constexpr double kDownloadTimeout = 30;  // avatar by id, avatar and 3D object archives

enum class SuccessTest {
    Strict,         // no connection or HTTP error, result success, status 200
    Record,         // as Strict, or status 201: an answer whose record the caller reads
    ByStatus,       // told apart by status: 200 success, 401 refused token, others the service's Error
    ResultOnly,     // result success, whatever the status
    TransportOnly,  // no connection error and no HTTP error
    ErrorTextOnly,  // the request's error text is empty
};

// "name=value&..." with every name and value percent-encoded, in the order added.
class Query {
public:
    Query& Add(std::string_view name, std::string_view value);
    Query& Add(std::string_view name, int64_t value);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class ServiceRequest {
public:
    // The selected server's base URL followed by `relative`; nullopt with "No server is configured".
    static std::optional<std::string> Url(std::string_view relative, std::string* error);
    // The same on the production server.
    static std::optional<std::string> ProductionUrl(std::string_view relative, std::string* error);

    static bool Passes(const engine::WebRequest& request, SuccessTest test);
    // A connection or protocol (status 400 or more) error.
    static bool TransportFailed(const engine::WebRequest& request);
    // What a failed call reports, and a pop-up shows: the service's error titles when the body has
    // them (ErrorTitles), otherwise the platform's error text, or a line naming the status when
    // there is none. Never the body itself.
    static std::string FailureText(const engine::WebRequest& request);
    // What a log may say of an answer: its status and its body's length, never the body.
    static std::string AnswerLogLine(const engine::WebRequest& request);

    // "Authorization: Bearer <token>", even with an empty token, but only when the request goes to
    // the selected server's host.
    static void SetBearer(engine::WebRequest& request, std::string_view token);
    // The same, and only when the token is not empty.
    static void SetBearerIfAny(engine::WebRequest& request, std::string_view token);

    // URLs taken from answers (archives, previews, covers) are fetched only over https, or over
    // http from the loopback host. False with `error` otherwise.
    static bool CheckAnswerUrl(std::string_view url, std::string* error);

    // The origin ("scheme://host:port", lower case) of an absolute URL, or empty.
    static std::string OriginOf(std::string_view url);
};

// The titles of a service error body joined with "\r\n": an error list {"errors":[{"title":...}]}
// (an empty list gives an empty text) or one error record {"title":...}; none for any other body.
std::optional<std::string> ErrorTitles(std::string_view body);

}  // namespace Backend
