/*
 * Builds request addresses, decides which requests carry the bearer token, judges finished answers
 * and words their failures. A caller takes an address from Url or ProductionUrl, sets the token on
 * the request made from it, then hands the finished request to Passes and, on failure, to
 * FailureText. Both the token rule and the check on answer URLs rest on OriginOf, so a change
 * there affects both. Nothing is kept between calls: the selected server is looked up anew each
 * time.
 */
#include "backend/endpoint/service_request.h"


#include "backend/endpoint/backend_selector.h"
#include "engine/core/log.h"
#include "engine/data/json_parse.h"
#include "engine/data/json_value.h"
#include "engine/net/web_form.h"

namespace Backend {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<std::string> Join(const std::string& base, std::string_view relative, std::string* error) {
    if (base.empty()) {
        if (error) *error = kNoServerMessage;
        return std::nullopt;
    }
    return base + std::string(relative);
}

// Without a selector the base is empty, which Join turns into the "no server" failure and
// PutBearer into a refusal.
std::string SelectedBase() {
    BackendSelector* selector = BackendSelector::Instance();
    return selector ? selector->GetBackendURL() : std::string();
}

void PutBearer(engine::WebRequest& request, std::string_view token) {
    const std::string target = ServiceRequest::OriginOf(request.url());
    const std::string selected = ServiceRequest::OriginOf(SelectedBase());
    // The empty test matters when no server is configured: both origins could then be empty and
    // would compare equal. The request is left without the header, not cancelled.
    if (target.empty() || target != selected) {
        engine::Log::Warning("backend: no token sent to " +
                             (target.empty() ? std::string("<no host>") : target) +
                             ", which is not the selected server");
        return;
    }
    request.SetRequestHeader("Authorization", "Bearer " + std::string(token));
}

}  // namespace

Query& Query::Add(std::string_view name, std::string_view value) {
    // The separator goes before every pair but the first: adding "a", "1" and then "b", 2 gives
    // "a=1&b=2". Encoding both parts keeps a "&" or "=" inside a value from splitting it.
    if (!text_.empty()) text_ += '&';
    text_ += engine::EscapeURL(name);
    text_ += '=';
    text_ += engine::EscapeURL(value);
    return *this;
}

Query& Query::Add(std::string_view name, int64_t value) { return Add(name, std::to_string(value)); }

std::optional<std::string> ServiceRequest::Url(std::string_view relative, std::string* error) {
    return Join(SelectedBase(), relative, error);
}

std::optional<std::string> ServiceRequest::ProductionUrl(std::string_view relative, std::string* error) {
    return Join(BackendSelector::GetProductionURL(), relative, error);
}

bool ServiceRequest::TransportFailed(const engine::WebRequest& request) {
    return request.result() == engine::WebResult::ConnectionError ||
           request.result() == engine::WebResult::ProtocolError;
}

std::optional<std::string> ErrorTitles(std::string_view body) {
    engine::json::Json answer;
    // The body may be anything, such as an HTML error page, so whatever is not a JSON object
    // simply has no titles.
    if (body.empty() || !engine::json::ParseChecked(body, answer) || !answer.is_object()) return std::nullopt;
    const auto list = answer.find("errors");
    // Once "errors" is present it decides the result alone, and a top-level "title" is not
    // consulted. One entry without a string title discards the whole list.
    if (list != answer.end()) {
        if (!list->is_array()) return std::nullopt;
        std::string text;
        for (const auto& error : *list) {
            if (!error.is_object() || !error.contains("title") || !error["title"].is_string()) return std::nullopt;
            if (!text.empty()) text += "\r\n";
            text += error["title"].get<std::string>();
        }
        return text;
    }
    const auto title = answer.find("title");
    if (title != answer.end() && title->is_string() && !title->get<std::string>().empty())
        return title->get<std::string>();
    return std::nullopt;
}

std::string ServiceRequest::FailureText(const engine::WebRequest& request) {
    const auto titles = ErrorTitles(request.downloadHandler().text());
    // An empty error list yields an empty text, not nullopt, so both are tested before falling
    // back to the platform's error.
    if (titles && !titles->empty()) return *titles;
    if (!request.error().empty()) return request.error();
    return "The service answered with status " + std::to_string(request.responseCode());
}

std::string ServiceRequest::AnswerLogLine(const engine::WebRequest& request) {
    return "status " + std::to_string(request.responseCode()) + ", " +
           std::to_string(request.downloadHandler().text().size()) + " bytes";
}

bool ServiceRequest::Passes(const engine::WebRequest& request, SuccessTest test) {
    const bool success = request.result() == engine::WebResult::Success;
    switch (test) {
        case SuccessTest::Strict:
            return success && request.responseCode() == 200;
        case SuccessTest::Record:
            return success && (request.responseCode() == 200 || request.responseCode() == 201);
        case SuccessTest::ByStatus:
            // The result is ignored here, so the caller can tell a 401 from other failures by the
            // status itself.
            return request.responseCode() == 200;
        case SuccessTest::ResultOnly:
            return success;
        case SuccessTest::TransportOnly:
            return !TransportFailed(request);
        case SuccessTest::ErrorTextOnly:
            return request.error().empty();
    }
    return false;
}

void ServiceRequest::SetBearer(engine::WebRequest& request, std::string_view token) {
    PutBearer(request, token);
}

void ServiceRequest::SetBearerIfAny(engine::WebRequest& request, std::string_view token) {
    if (!token.empty()) PutBearer(request, token);
}

std::string ServiceRequest::OriginOf(std::string_view url) {
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) return {};
    size_t hostEnd = url.find_first_of("/?#", schemeEnd + 3);
    std::string origin(url.substr(0, hostEnd));
    if (origin.size() == schemeEnd + 3) return {};
    for (char& c : origin) c = Lower(c);
    return origin;
}

bool ServiceRequest::CheckAnswerUrl(std::string_view url, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (url.empty()) return fail(kWrongUrlMessage);
    if (url.find_first_of(" \t\r\n") != std::string_view::npos) return fail(kWrongUrlMessage);
    const std::string origin = OriginOf(url);
    if (origin.empty() || origin.find('@') != std::string::npos) return fail(kWrongUrlMessage);
    if (origin.starts_with("https://")) return true;
    if (origin.starts_with("http://")) {
        std::string host = origin.substr(7);
        if (host.starts_with("[")) {
            host = host.substr(0, host.find(']') + 1);
        } else {
            host = host.substr(0, host.find(':'));
        }
        if (host == "127.0.0.1" || host == "localhost" || host == "[::1]") return true;
    }
    return fail("Refused to fetch an address that is not https");
}

}  // namespace Backend
