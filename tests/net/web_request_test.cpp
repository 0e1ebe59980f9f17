/*
 * Exercises the web client against a loopback service over real HTTP, from building a request to
 * its result, error text, status and body. Most tests add a route or a fault, send a request, step
 * frames until it is done and then compare both ends: what the caller sees and what the service
 * recorded. Others cover logging, misuse, routines that wait on requests, aborting, and engines
 * that come and go. Recorded requests pile up within a test, so tests that count them clear the
 * list or allow for earlier ones.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/files.h"
#include "net/web_fixture.h"

using namespace engine;
using devservice::Fault;
using devservice::Pairs;
using devservice::Response;
using net_testing::Fields;
using net_testing::FieldTuple;

namespace {

class WebRequestTest : public net_testing::WebTest {};

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// One request is checked from both ends: the service must see the query and headers as meant, and
// the caller must get status, body and headers back. Response header names are looked up without
// regard to case, and an absent one gives an empty string.
TEST_F(WebRequestTest, GetDeliversStatusBodyAndHeadersBothWays) {
    service.Route("GET", "/items/{id}", [](const devservice::Request& r) {
        Response res = Response::Json("{\"id\":\"" + r.Capture("id") + "\"}");
        res.headers.emplace_back("X-Item-Version", "3");
        return res;
    });
    // Escaping turns the value into "a%20b%26c%3Dd%2F%C3%A9", so its & and = do not split the
    // query. The second tag and the empty value must both survive, in the order written.
    auto r = WebRequest::Get(service.Url("/items/42?tag=" + EscapeURL("a b&c=d/\xc3\xa9") + "&tag=2&empty="));
    r->SetRequestHeader("X-Client", "first");
    // The same header in another case, which has to replace the first value.
    r->SetRequestHeader("x-client", "second");
    Run(r);

    EXPECT_EQ(r->result(), WebResult::Success);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->downloadHandler().text(), "{\"id\":\"42\"}");
    EXPECT_EQ(r->GetResponseHeader("x-item-version"), "3");
    EXPECT_EQ(r->GetResponseHeader("Content-Type"), "application/json");
    EXPECT_EQ(r->GetResponseHeader("X-Absent"), "");
    EXPECT_EQ(r->downloadProgress(), 1.0f);

    auto seen = service.requests();
    // An assertion that ends the test, because the lines below index the first element.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/items/42");
    EXPECT_EQ(seen[0].query, (Pairs{{"tag", "a b&c=d/\xc3\xa9"}, {"tag", "2"}, {"empty", ""}}));
    EXPECT_EQ(seen[0].Header("X-Client"), "second") << "a header set twice is replaced, not repeated";
    int clientHeaders = 0;
    // Each comparison adds 0 or 1. Both spellings are counted, since either may be the one sent,
    // and together they must come to 1.
    for (auto& [name, value] : seen[0].headers) clientHeaders += name == "X-Client" || name == "x-client";
    EXPECT_EQ(clientHeaders, 1);
}

// Escaping works on bytes, not characters: the two UTF-8 bytes of é become two escapes. The last
// row passes its length explicitly, because a string built from a plain literal would stop at the
// leading zero byte.
TEST_F(WebRequestTest, EscapeURLEncodesEverythingButUnreservedBytes) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"/?#%", "%2F%3F%23%25"},
        {"\xc3\xa9", "%C3%A9"},
        {std::string("\0\xff", 2), "%00%FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeURL(c.in), c.out) << c.in;
}

// Bytes that look like multipart framing, to catch a body spliced in without care.
const std::vector<uint8_t> kBinary = [] {
    static const char raw[] = "\0\x01\r\n--\r\n------boundary\r\nContent-Disposition: x\r\n\r\n\xff\xfe";
    // The size comes from the array because the data starts with a zero byte, at which a string
    // length would stop. One is taken off for the terminator the compiler adds.
    return std::vector<uint8_t>(raw, raw + sizeof raw - 1);
}();

// Sends each way of building a body to the same route and compares what arrives: the method, the
// content type, the parsed fields in order and the raw body. The binary part holds text that looks
// like a boundary, so a mistake in the framing would show up as wrong or missing fields.
TEST_F(WebRequestTest, BodiesArriveAsSentWithFieldsInOrder) {
    for (const char* method : {"POST", "PUT", "PATCH", "DELETE"})
        service.Route(method, "/echo", [](const devservice::Request&) { return Response::Text("ok"); });
    const std::string url = service.Url("/echo");
    const std::string binary(kBinary.begin(), kBinary.end());

    WebForm multipart;
    multipart.AddField("title", "My mask");
    multipart.AddField("tag", "a");
    multipart.AddBinaryData("file", kBinary, "mask.zip", "application/zip");
    multipart.AddField("tag", "b");
    // Given without a file name or type, so the service must see the defaults "file.dat" and
    // "application/octet-stream".
    multipart.AddBinaryData("thumb", Bytes("PNG"));
    multipart.AddField("empty", "");
    const std::vector<FieldTuple> multipartFields = {
        {"title", "My mask", "", ""},
        {"tag", "a", "", ""},
        {"file", binary, "mask.zip", "application/zip"},
        {"tag", "b", "", ""},
        {"thumb", "PNG", "file.dat", "application/octet-stream"},
        {"empty", "", "", ""},
    };

    // A space is written as %20 and a plus as %2B, so "1+1=2" becomes "1%2B1%3D2". A repeated name
    // stays as two fields, and an empty value keeps its equals sign.
    UrlEncodedForm encoded;
    encoded.AddField("name", "Zo\xc3\xab & Co");
    encoded.AddField("name", "second");
    encoded.AddField("math", "1+1=2");
    encoded.AddField("empty", "");
    encoded.AddField("path", "/a?b#c");
    const std::string encodedBody =
        "name=Zo%C3%AB%20%26%20Co&name=second&math=1%2B1%3D2&empty=&path=%2Fa%3Fb%23c";
    const std::vector<FieldTuple> encodedFields = {
        {"name", "Zo\xc3\xab & Co", "", ""}, {"name", "second", "", ""},
        {"math", "1+1=2", "", ""},           {"empty", "", "", ""},
        {"path", "/a?b#c", "", ""},
    };

    // Bodies streamed from a file while sending.
    const auto file = root() / "clip.mp4";
    // The file has to exist before the loop sends the requests that stream it.
    ASSERT_TRUE(files::WriteFileAtomic(file, kBinary));
    WebForm streamed;
    streamed.AddField("title", "Clip");
    streamed.AddFile("file", file, "clip.mp4", "video/mp4");
    const std::vector<FieldTuple> streamedFields = {{"title", "Clip", "", ""}, {"file", binary, "clip.mp4", "video/mp4"}};

    // The requests are built with the table but sent one at a time in the loop. Multipart rows
    // expect an empty raw body, since their content is compared through the parsed fields;
    // url-encoded rows check both forms.
    struct Case {
        std::string label;
        WebRequest::Ptr request;
        std::string method;
        std::string contentType;  // prefix; empty: no Content-Type header at all
        std::vector<FieldTuple> form;
        std::string body;
    } cases[] = {
        {"multipart post", WebRequest::Post(url, multipart), "POST",
         "multipart/form-data; boundary=", multipartFields, ""},
        {"multipart put", WebRequest::Put(url, multipart), "PUT",
         "multipart/form-data; boundary=", multipartFields, ""},
        {"url-encoded post", WebRequest::Post(url, encoded), "POST", "application/x-www-form-urlencoded",
         encodedFields, encodedBody},
        {"url-encoded patch", WebRequest::Patch(url, encoded), "PATCH", "application/x-www-form-urlencoded",
         encodedFields, encodedBody},
        {"raw json",
         WebRequest::PostRaw(url, "{\"a\":[1,2]}", "application/json"),
         "POST",
         "application/json",
         {},
         "{\"a\":[1,2]}"},
        {"raw bytes",
         WebRequest::PutRaw(url, kBinary, "application/octet-stream"),
         "PUT",
         "application/octet-stream",
         {},
         binary},
        {"raw empty, no type", WebRequest::PostRaw(url, "", ""), "POST", "", {}, ""},
        {"multipart with a streamed file", WebRequest::Post(url, streamed), "POST",
         "multipart/form-data; boundary=", streamedFields, ""},
        {"put streamed from a file", WebRequest::PutFile(url, file), "PUT", "", {}, binary},
        {"delete", WebRequest::Delete(url), "DELETE", "", {}, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Leaves only this row's request in the record, so the count of one and the first element
        // refer to it.
        service.ClearRequests();
        Run(c.request);
        EXPECT_EQ(c.request->result(), WebResult::Success) << c.request->error();
        EXPECT_EQ(c.request->downloadHandler().text(), "ok");
        auto seen = service.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, c.method);
        if (c.contentType.empty()) {
            EXPECT_FALSE(seen[0].HasHeader("Content-Type")) << seen[0].Header("Content-Type");
        } else {
            // Only the start is compared because the text after "boundary=" is not known in
            // advance.
            EXPECT_TRUE(seen[0].Header("Content-Type").starts_with(c.contentType))
                << seen[0].Header("Content-Type");
        }
        EXPECT_EQ(Fields(seen[0].form), c.form);
        EXPECT_EQ(seen[0].body, c.body);
        // With that header a client may hold back the body until the server sends an interim
        // answer, which costs an extra exchange.
        EXPECT_FALSE(seen[0].HasHeader("Expect")) << "no 100-continue round trip";
        // Progress has to reach 1 for rows without a body as well, such as the delete and the
        // empty post.
        EXPECT_EQ(c.request->uploadProgress(), 1.0f);
    }
}

// A streamed body's file is checked when the request is sent: a missing one fails it before any
// byte goes out. A signed URL shows only its origin in the log.
TEST_F(WebRequestTest, StreamedBodiesNeedTheirFileAndSignedUrlsStayOutOfTheLog) {
    // Both routes would answer with success, so a failure below has to come from the client's own
    // check of the file.
    service.Route("PUT", "/put/{key*}", [](const devservice::Request&) { return Response::Text(""); });
    service.Route("POST", "/form", [](const devservice::Request&) { return Response::Text(""); });
    const auto missing = root() / "gone.zip";
    WebForm form;
    form.AddFile("file", missing, "gone.zip", "application/zip");
    // Covers both ways to stream a file: as the whole body, and as one part of a form.
    for (auto request : {WebRequest::PutFile(service.Url("/put/a.zip"), missing),
                         WebRequest::Post(service.Url("/form"), form)}) {
        SCOPED_TRACE(request->method());
        Run(request);
        EXPECT_EQ(request->result(), WebResult::DataProcessingError);
        EXPECT_EQ(request->error(), "Cannot read " + missing.string());
    }
    EXPECT_EQ(service.requestCount(), 0u) << "nothing was sent";

    const auto archive = root() / "a.zip";
    ASSERT_TRUE(files::WriteFileAtomic(archive, std::string_view("zip bytes")));
    // Capturing begins after the failed requests, so the counts below concern only the signed one.
    LogCapture log;
    auto signedPut = WebRequest::PutFile(service.Url("/put/a.zip?X-Amz-Signature=f00dfeed"), archive);
    // Marked before sending, because the request's address is written to the log.
    signedPut->SetUrlSecret();
    Run(signedPut);
    EXPECT_EQ(signedPut->result(), WebResult::Success) << signedPut->error();
    EXPECT_TRUE(log.Contains("PUT " + service.baseUrl() + "/<signed>")) ;
    EXPECT_EQ(log.Count("f00dfeed"), 0);
    // The name is both the last part of the URL's path and the local file's name, so neither may
    // appear, not only the signature.
    EXPECT_EQ(log.Count("a.zip"), 0);
}

// An error status counts as a protocol error but still delivers the answer's body, since services
// often explain the failure there. The error text is the status line, so a body never changes it.
TEST_F(WebRequestTest, ErrorStatusesAreProtocolErrorsWithTheBody) {
    service.Route("GET", "/items/{id}", [](const devservice::Request&) { return Response::Json("{}"); });
    service.Route("POST", "/items", [](const devservice::Request&) { return Response::Json("{}"); });
    struct Case {
        std::string label;
        std::string method;
        std::string path;
        Fault fault;
        long code;
        std::string body;
        std::string error;
    } cases[] = {
        {"no such route", "GET", "/missing", Fault{}, 404, "no route for GET /missing",
         "HTTP/1.1 404 Not Found"},
        {"expired token", "GET", "/items/{id}",
         Fault::StatusCode(401, "{\"error\":\"token expired\"}", "application/json"), 401,
         "{\"error\":\"token expired\"}", "HTTP/1.1 401 Unauthorized"},
        {"server failure", "GET", "/items/{id}", Fault::StatusCode(500, "boom"), 500, "boom",
         "HTTP/1.1 500 Internal Server Error"},
        {"unavailable, no body", "GET", "/items/{id}", Fault::StatusCode(503), 503, "",
         "HTTP/1.1 503 Service Unavailable"},
        {"rejected post", "POST", "/items", Fault::StatusCode(422, "bad field"), 422, "bad field",
         "HTTP/1.1 422 Unprocessable Entity"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The first row has no fault: its path has no route, and the service answers 404 by
        // itself.
        if (c.fault.kind != Fault::Kind::None) service.SetFault(c.method, c.path, c.fault);
        // Faults are set on the route's pattern while a request needs a real address, so
        // "/items/{id}" is requested as "/items/1".
        std::string path = c.path == "/items/{id}" ? "/items/1" : c.path;
        auto r = c.method == "GET" ? WebRequest::Get(service.Url(path))
                                   : WebRequest::PostRaw(service.Url(path), "{}", "application/json");
        Run(r);
        EXPECT_EQ(r->result(), WebResult::ProtocolError);
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->downloadHandler().text(), c.body);
        EXPECT_EQ(r->error(), c.error);
        // The three GET rows with a fault share a route, so each row cleans up after itself.
        service.ClearFault(c.method, c.path);
    }
}

// Success is more than status 200. The 201 row keeps the route's own body, the 204 row has none,
// and the empty-body row stays at 200 with nothing in it.
TEST_F(WebRequestTest, OtherSuccessAnswersKeepTheirStatusAndBody) {
    service.Route("GET", "/thing",
                  [](const devservice::Request&) { return Response::Json("{\"ok\":true}"); });
    struct Case {
        std::string label;
        Fault fault;
        long code;
        std::string body;
    } cases[] = {
        {"created", Fault::SuccessCode(201), 201, "{\"ok\":true}"},
        {"no content", Fault::SuccessCode(204), 204, ""},
        {"empty body", Fault::EmptyBody(), 200, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Replaces the fault of the row before, so there is no clearing step in the loop.
        service.SetFault("GET", "/thing", c.fault);
        auto r = Run(WebRequest::Get(service.Url("/thing")));
        EXPECT_EQ(r->result(), WebResult::Success);
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->downloadHandler().text(), c.body);
    }
    // A body that parses as nothing still arrives byte for byte: judging it is the caller's business.
    service.SetFault("GET", "/thing", Fault::Garbage());
    auto r = Run(WebRequest::Get(service.Url("/thing")));
    EXPECT_EQ(r->result(), WebResult::Success);
    const auto& bytes = r->downloadHandler().bytes();
    EXPECT_GT(bytes.size(), 8u);
    // A zero byte in the received data shows that the body was not handled as a terminated string,
    // which would have cut it there.
    EXPECT_NE(std::find(bytes.begin(), bytes.end(), 0), bytes.end()) << "binary-safe, NUL included";
}

TEST_F(WebRequestTest, RefusedAndTimedOutRequestsAreConnectionErrors) {
    // Starting and stopping a second service yields an address that was valid a moment ago and
    // where nothing listens any more. The URL is taken while that service still runs.
    devservice::DevService closed;
    ASSERT_TRUE(closed.Start());
    const std::string closedUrl = closed.Url("/anything");
    closed.Stop();

    auto refused = Run(WebRequest::Get(closedUrl));
    EXPECT_EQ(refused->result(), WebResult::ConnectionError);
    EXPECT_EQ(refused->error(), "Cannot connect to destination host");
    // No answer arrived, so there is no status to report and the code stays 0.
    EXPECT_EQ(refused->responseCode(), 0);

    service.Route("GET", "/slow", [](const devservice::Request&) { return Response::Text("late"); });
    service.SetFault("GET", "/slow", Fault::Stall());
    auto slow = WebRequest::Get(service.Url("/slow"));
    // A quarter of a second keeps the test short; the stall has no end, so only the timeout can
    // finish this request.
    slow->SetTimeout(0.25);
    Run(slow);
    EXPECT_EQ(slow->result(), WebResult::ConnectionError);
    EXPECT_EQ(slow->error(), "Request timeout");
    EXPECT_EQ(slow->downloadHandler().text(), "");
    EXPECT_EQ(service.requestCount(), 1u) << "the request reached the service, which never answered";
}

TEST_F(WebRequestTest, RedirectsAreFollowedForGetOnlyAndAtMostFive) {
    // Answers "arrived" at 0 and otherwise redirects to the next lower number, so the number in
    // the address is the count of redirects needed. "/hop/2" leads to "/hop/1" and then "/hop/0".
    auto hop = [](const devservice::Request& r) {
        int n = std::stoi(r.Capture("n"));
        if (n == 0) return Response::Text("arrived");
        Response res = Response::Text("moved", 302);
        res.headers.emplace_back("Location", "/hop/" + std::to_string(n - 1));
        return res;
    };
    // GET and POST share one handler, so a difference in the outcome comes from the client's
    // treatment of the method.
    service.Route("GET", "/hop/{n}", hop);
    service.Route("POST", "/hop/{n}", hop);

    auto five = Run(WebRequest::Get(service.Url("/hop/5")));
    EXPECT_EQ(five->result(), WebResult::Success);
    EXPECT_EQ(five->responseCode(), 200);
    EXPECT_EQ(five->downloadHandler().text(), "arrived");
    // Five redirects make six requests, from "/hop/5" down to "/hop/0".
    EXPECT_EQ(service.requestCount(), 6u);

    // One redirect more than allowed. This ends as a connection error and does not hand the last
    // 302 to the caller.
    auto six = Run(WebRequest::Get(service.Url("/hop/6")));
    EXPECT_EQ(six->result(), WebResult::ConnectionError);
    EXPECT_EQ(six->error(), "Redirect limit exceeded");

    // The GET chains left their requests in the record, which would spoil the count for the POST.
    service.ClearRequests();
    auto post = Run(WebRequest::PostRaw(service.Url("/hop/1"), "x", "text/plain"));
    EXPECT_EQ(post->result(), WebResult::Success);
    // An unfollowed redirect is a success that keeps its 302 and its Location header, so the
    // caller can decide what to do next.
    EXPECT_EQ(post->responseCode(), 302);
    EXPECT_EQ(post->GetResponseHeader("Location"), "/hop/0");
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(WebRequestTest, AuthorizationValuesNeverReachTheLog) {
    // A failing status is used because a failure is logged together with the request's headers,
    // which is where a token could slip out.
    service.SetFault("GET", "/me", Fault::StatusCode(401, "no"));
    LogCapture log;
    auto r = WebRequest::Get(service.Url("/me"));
    // Written in lower case to show that hiding the value does not depend on the spelling of the
    // header's name.
    r->SetRequestHeader("authorization", "Bearer s3cr3t-token");
    r->SetRequestHeader("X-Trace", "visible");
    Run(r);
    ASSERT_EQ(r->result(), WebResult::ProtocolError);
    // The service must still receive the full value: only the log hides it, not the request.
    EXPECT_EQ(service.requests().at(0).Header("Authorization"), "Bearer s3cr3t-token") << "sent as given";
    EXPECT_TRUE(log.Contains("authorization: <redacted>"));
    EXPECT_TRUE(log.Contains("X-Trace: visible"));
    EXPECT_TRUE(log.Contains("failed")) << "the failure is logged, with the headers";
    // Searching for a fragment also catches a value that was only partly hidden.
    EXPECT_EQ(log.Count("s3cr3t"), 0);
}

// Bad calls are logged and ignored, and the request itself still succeeds. Two headers are refused
// before sending, and one header and a second Send come too late.
TEST_F(WebRequestTest, MisuseIsRefusedWithALoggedError) {
    service.Route("GET", "/x", [](const devservice::Request&) { return Response::Text("x"); });
    LogCapture log;
    auto r = WebRequest::Get(service.Url("/x"));
    // If this value were sent as it is, the line break would end the header and "Injected: 1"
    // would become a header of its own.
    r->SetRequestHeader("X-Evil", "a\r\nInjected: 1");
    // A colon separates name and value, so one inside the name would move that border.
    r->SetRequestHeader("Bad:Name", "v");
    r->Send();
    r->SetRequestHeader("X-Late", "v");
    r->Send();
    // Steps frames directly instead of using Run, which would call Send once more.
    ASSERT_TRUE(StepUntil([&] { return r->isDone(); }));
    EXPECT_EQ(r->result(), WebResult::Success);
    auto seen = service.requests();
    ASSERT_EQ(seen.size(), 1u) << "a second Send does not send again";
    EXPECT_FALSE(seen[0].HasHeader("Injected"));
    EXPECT_FALSE(seen[0].HasHeader("X-Evil"));
    EXPECT_FALSE(seen[0].HasHeader("X-Late"));
    EXPECT_EQ(log.Count("invalid request header"), 2);
    EXPECT_TRUE(log.Contains("after the request was sent"));
    EXPECT_TRUE(log.Contains("already sent"));
}

// Routines are started on a component, and this empty one exists only to carry them.
class Host : public Component {};

TEST_F(WebRequestTest, RoutinesAwaitRequests) {
    service.Route("GET", "/a", [](const devservice::Request&) { return Response::Text("A"); });
    service.Route("GET", "/b", [](const devservice::Request&) { return Response::Text("B"); });
    Host& host = GameObject::Create("host").AddComponent<Host>();
    std::vector<std::string> got;
    // Shows both ways to wait: sending and waiting in one step, and sending first, then waiting on
    // the request. The lambda captures by reference and the coroutine reads those captures through
    // the lambda object, so the lambda must stay alive until the routine has ended. That is why it
    // is a named local and not a temporary.
    auto routine = [&]() -> Routine {
        auto a = WebRequest::Get(service.Url("/a"));
        co_await a->SendAndWait();
        got.push_back(a->downloadHandler().text());
        auto b = WebRequest::Get(service.Url("/b"));
        b->Send();
        co_await WaitFor(b);
        got.push_back(b->downloadHandler().text());
    };
    auto handle = host.StartRoutine(routine());
    // The routine moves on only while frames are stepped, so the order "A", "B" shows that the
    // second request began after the first had ended.
    ASSERT_TRUE(StepUntil([&] { return !handle.running(); }));
    EXPECT_EQ(got, (std::vector<std::string>{"A", "B"}));
}

TEST_F(WebRequestTest, ReleasedStallsAnswerNormallyAndLaterRequestsStallAnew) {
    service.Route("GET", "/slow", [](const devservice::Request&) { return Response::Text("late"); });
    service.SetFault("GET", "/slow", Fault::Stall());
    auto first = WebRequest::Get(service.Url("/slow"));
    first->Send();
    // The request must have reached the service before the release, because a release frees only
    // requests that are already stalled. Releasing earlier would leave this one waiting.
    ASSERT_TRUE(StepUntil([&] { return service.requestCount() == 1; }));
    service.ReleaseStalls();
    ASSERT_TRUE(StepUntil([&] { return first->isDone(); }));
    EXPECT_EQ(first->result(), WebResult::Success);
    EXPECT_EQ(first->downloadHandler().text(), "late");

    // The fault is still set, so the new request stalls again and needs its own timeout to end.
    auto second = WebRequest::Get(service.Url("/slow"));
    second->SetTimeout(0.25);
    Run(second);
    EXPECT_EQ(second->error(), "Request timeout") << "the release let go only the requests stalled before it";
}

// Covers two ways to end a running download early: an explicit abort, and the loss of the last
// reference to the request. Both have to remove the partial file.
TEST_F(WebRequestTest, AbortAndDroppingARunningRequestStopIt) {
    service.Route("GET", "/slow", [](const devservice::Request&) { return Response::Text("late"); });
    service.SetFault("GET", "/slow", Fault::Stall());
    const auto folder = root() / "downloads";
    std::filesystem::create_directories(folder);

    auto r = WebRequest::Get(service.Url("/slow"));
    r->DownloadToFile(folder / "slow.bin");
    r->Send();
    // Waits until the service has the request, so the abort hits one that is really under way.
    ASSERT_TRUE(StepUntil([&] { return service.requestCount() == 1; }));
    EXPECT_FALSE(r->isDone());
    r->Abort();
    // The abort takes effect within the call, with no frame stepped in between.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_TRUE(net_testing::FolderNames(folder).empty()) << "the partial file is removed";
    // A second abort, and the frames after it, must not change the result already reported.
    r->Abort();
    Frames(3);
    EXPECT_EQ(r->error(), "Request aborted");

    // A routine stopped while awaiting lets go of its request, which aborts.
    Host& host = GameObject::Create("host").AddComponent<Host>();
    // A weak pointer lets the test see whether the request still exists without keeping it alive
    // itself.
    std::weak_ptr<WebRequest> watch;
    bool resumed = false;
    auto routine = [&]() -> Routine {
        auto request = WebRequest::Get(service.Url("/slow"));
        request->DownloadToFile(folder / "dropped.bin");
        watch = request;
        co_await request->SendAndWait();
        resumed = true;
    };
    auto handle = host.StartRoutine(routine());
    // The aborted request is still in the record, so the routine's request is the second.
    ASSERT_TRUE(StepUntil([&] { return service.requestCount() == 2; }));
    EXPECT_FALSE(watch.expired());
    // Stopping the routine must release its local request. That the weak pointer then expires
    // shows that nothing else, the client included, still holds a reference.
    host.StopRoutine(handle);
    Frames(2);
    EXPECT_TRUE(watch.expired());
    // The line after the wait must not run: a stopped routine is dropped, not resumed with a
    // failed request.
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(net_testing::FolderNames(folder).empty());
}

TEST_F(WebRequestTest, TheClientNeedsAnEngineAndFollowsEachNewOne) {
    service.Route("GET", "/x", [](const devservice::Request&) { return Response::Text("x"); });
    // Removes the fixture's engine, so that no engine is running when the next request is sent.
    engine_.reset();
    auto orphan = WebRequest::Get(service.Url("/x"));
    orphan->Send();
    // With no engine to step frames, the request could never finish later, so Send itself must end
    // it with an error.
    EXPECT_TRUE(orphan->isDone());
    EXPECT_EQ(orphan->result(), WebResult::ConnectionError);
    EXPECT_EQ(orphan->error(), "No running engine to drive the request");

    // Engines one after the other at the same address: the client must hook into each of them.
    alignas(Engine) std::byte storage[sizeof(Engine)];
    // The second engine is built in the same storage as the first. A client that recognised its
    // engine by address alone would take it for the old one and not hook in, and the second
    // request would never finish.
    for (int round = 0; round < 2; ++round) {
        Engine* eng = new (storage) Engine();
        auto r = WebRequest::Get(service.Url("/x"));
        r->Send();
        // The fixture's StepUntil works on the fixture's engine, which is gone, so the loop steps
        // this one by hand. It gives up after 3000 steps, 50 seconds of engine time at 1/60 each.
        for (int i = 0; i < 3000 && !r->isDone(); ++i) {
            eng->Step(1.0 / 60.0);
            WebRequest::PollNetwork(0.01);
        }
        EXPECT_EQ(r->result(), WebResult::Success) << "engine " << round;
        // An object made by placement new has to be destroyed by an explicit destructor call, and
        // this must happen before the next round reuses the storage.
        eng->~Engine();
    }
    // Gives the fixture an engine again, as it had when the test began.
    engine_ = std::make_unique<Engine>();
}

}  // namespace
