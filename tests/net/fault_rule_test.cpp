/*
 * Checks fault rules written as text, such as "GET api/media=status:500", from parsing up to their
 * effect on a real HTTP answer. Two table tests call the parser alone, without a service: one
 * compares the fields of accepted rules, the other the messages of refused ones. The last test
 * parses a rule, hands its method, path and fault to the service's routes and then sends requests
 * to see which of them are hit.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "devservice/fault_rule.h"
#include "devservice/service_routes.h"
#include "net/web_fixture.h"

using devservice::Fault;
using devservice::FaultRule;

// The rows also fix how text is normalised: a leading slash on the path is dropped, so
// "/api/media" gives "api/media". The body is what follows the second colon, kept whole even when
// it holds colons itself, as the JSON row does. That JSON body yields application/json, while the
// other rows, with a plain body or none, yield text/plain.
TEST(FaultRuleTest, ReadsEveryKindTheTestsUse) {
    // A stall without a number lasts forever, held as infinity. Infinity equals itself, so the
    // plain equality check on seconds below works for this row too.
    const double forever = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        const char* method;
        const char* path;
        Fault::Kind kind;
        int status;
        double seconds;
        const char* body;
        const char* contentType;
    } cases[] = {
        {"GET api/media=status:500", "GET", "api/media", Fault::Kind::Status, 500, 0, "", "text/plain"},
        {"GET /api/media=status:503:down", "GET", "api/media", Fault::Kind::Status, 503, 0, "down", "text/plain"},
        {R"(GET api/profile=status:401:{"error":"token expired"})", "GET", "api/profile", Fault::Kind::Status, 401, 0,
         R"({"error":"token expired"})", "application/json"},
        {"GET api/albums/*=empty-body", "GET", "api/albums/*", Fault::Kind::EmptyBody, 0, 0, "", "text/plain"},
        {"GET api/images=garbage", "GET", "api/images", Fault::Kind::Garbage, 0, 0, "", "text/plain"},
        {"GET files/*=truncated", "GET", "files/*", Fault::Kind::Truncated, 0, 0, "", "text/plain"},
        {"POST api/albums=success:201", "POST", "api/albums", Fault::Kind::Success, 201, 0, "", "text/plain"},
        {"DELETE api/albums/{id}=success:204", "DELETE", "api/albums/{id}", Fault::Kind::Success, 204, 0, "",
         "text/plain"},
        {"GET files/*=stall:30", "GET", "files/*", Fault::Kind::Stall, 0, 30, "", "text/plain"},
        {"GET files/*=stall", "GET", "files/*", Fault::Kind::Stall, 0, forever, "", "text/plain"},
    };
    // Rule and error are new for each row, so a field left over from one row cannot satisfy the
    // next.
    for (const auto& c : cases) {
        FaultRule rule;
        std::string error;
        ASSERT_TRUE(devservice::ParseFaultRule(c.text, rule, &error)) << c.text << ": " << error;
        EXPECT_EQ(rule.method, c.method) << c.text;
        EXPECT_EQ(rule.path, c.path) << c.text;
        EXPECT_EQ(rule.fault.kind, c.kind) << c.text;
        EXPECT_EQ(rule.fault.status, c.status) << c.text;
        EXPECT_EQ(rule.fault.seconds, c.seconds) << c.text;
        EXPECT_EQ(rule.fault.body, c.body) << c.text;
        EXPECT_EQ(rule.fault.contentType, c.contentType) << c.text;
    }
}

// Each expected message is a fragment looked up inside the full error. The numbers sit at the
// edges: 99 and 600 fall just outside 200 to 599, and 0 just below the allowed stall. The nan row
// matters because every ordered comparison with NaN is false, so a check that only rejects "too
// small" or "too large" would let it through.
TEST(FaultRuleTest, RefusesWhatItDoesNotKnow) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"GET api/media", "a fault is 'METHOD PATH=KIND'"},
        {"api/media=status:500", "a fault is 'METHOD PATH=KIND'"},
        {"get api/media=status:500", "unknown method 'get'"},
        {"GET =status:500", "the fault names no path"},
        {"GET api/media=explode", "unknown fault 'explode' (status:CODE[:BODY], empty-body, garbage"},
        {"GET api/media=status", "status needs a code from 200 to 599"},
        {"GET api/media=status:5xx", "status needs a code from 200 to 599"},
        {"GET api/media=status:99", "status needs a code from 200 to 599"},
        {"GET api/media=status:600", "status needs a code from 200 to 599"},
        {"POST api/albums=success:200", "success needs 201 or 204"},
        {"GET files/*=stall:0", "stall needs more than 0 and at most 86400 seconds"},
        {"GET files/*=stall:inf", "stall needs more than 0"},
        {"GET files/*=stall:nan", "stall needs more than 0"},
        {"GET files/*=stall:1e300", "stall needs more than 0"},
        {"GET files/*=stall:", "stall needs more than 0"},
        {"GET files/*=garbage:1", "garbage takes no argument"},
    };
    for (const auto& c : cases) {
        FaultRule rule;
        std::string error;
        EXPECT_FALSE(devservice::ParseFaultRule(c.text, rule, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

namespace {
// A separate suite name is needed because GoogleTest does not let TEST and TEST_F share one suite.
class ServiceFaultTest : public net_testing::WebTest {};
}  // namespace

// A fault written as on the command line reaches the route under every base; a path the service
// does not serve is refused instead of quietly adding a route.
TEST_F(ServiceFaultTest, AFaultFromItsTextAnswersARealRequest) {
    devservice::ServiceRoutes routes(service);
    FaultRule rule;
    std::string error;
    ASSERT_TRUE(devservice::ParseFaultRule("GET api/albums/*=status:503:down", rule, &error)) << error;
    ASSERT_TRUE(routes.SetFault(rule.method, rule.path, rule.fault, &error)) << error;
    // The star in the rule has to cover the concrete id 7, both at the root and below /staging.
    for (const char* base : {"", "/staging"}) {
        auto r = Run(engine::WebRequest::Get(service.Url(std::string(base) + "/api/albums/7")));
        EXPECT_EQ(r->responseCode(), 503) << base;
        EXPECT_EQ(r->downloadHandler().text(), "down") << base;
    }
    // The list route is the parent of the faulted path. Only the absence of 503 is checked, so
    // this line does not depend on what the route normally answers.
    auto other = Run(engine::WebRequest::Get(service.Url("/api/albums")));
    EXPECT_NE(other->responseCode(), 503) << "only the route named";

    // The path is one letter short of api/albums. The refusal has to list the routes of that
    // method, so a typing error can be spotted from the message.
    EXPECT_FALSE(routes.SetFault("GET", "api/album", Fault::Garbage(), &error));
    EXPECT_NE(error.find("no route GET api/album (GET routes: api/profile, api/albums, api/albums/{id},"),
              std::string::npos)
        << error;
    EXPECT_FALSE(routes.SetFault("PUT", "files/*", Fault::Garbage(), &error));
    EXPECT_TRUE(routes.SetFault("GET", "files/*", Fault::Garbage(), &error)) << error;
}
