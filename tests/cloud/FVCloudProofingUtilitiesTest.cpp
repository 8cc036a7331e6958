/*
 * Checks how two kinds of custom-scheme address are taken apart, how an action and its data are
 * put into a URL fragment, and which pages count as pages of the service. Both parsers hand their
 * result to a callback, so the tests count the calls as well as compare the values: one address
 * must give exactly one call, even when nothing could be read from it. The address cases are
 * tables whose rows are named through SCOPED_TRACE, so a failure tells its row. The host test
 * changes the service hosts that the whole process shares and puts them back at its end.
 */
#include <cloud/FVCloudProofingUtilities.h>
#include <webapi/FVWebAPI.h>

#include <gtest/gtest.h>

#include <QUrl>

using FVCloudProofingUtilities::addFragmentToUrl;
using FVCloudProofingUtilities::parceExternalUrl;
using FVCloudProofingUtilities::parceTiggerHookUrl;

namespace {

// Keeps what the callback was given. The count tells a callback that never came from one that came
// with an empty action and no data.
struct HookResult
{
    QString action;
    QVariant data;
    int calls = 0;
};

HookResult parsedHook(const char *url)
{
    HookResult result;
    // The lambda writes to a local by reference, which works only while the callback runs before
    // the parser returns. StrictMode keeps QUrl from repairing a badly written address, so the
    // parser gets the row as typed.
    parceTiggerHookUrl(QUrl(QString::fromUtf8(url), QUrl::StrictMode),
                       [&](const QString &action, const QVariant &data) {
                           result.action = action;
                           result.data = data;
                           ++result.calls;
                       });
    return result;
}

} // namespace

TEST(FVCloudProofingUtilitiesTest, HookAddressesGiveTheirActionAndData)
{
    struct Case
    {
        const char *name;
        const char *url;
        QString action;
        QVariant data;
    };
    const QVariantMap token{{QStringLiteral("token"), QStringLiteral("a=b")}};
    // Pieces are split before they are decoded: "%3D" inside the token arrives as "a=b", while a
    // bare "=" makes the piece split wrongly, so the whole data piece is dropped and the action
    // still arrives. The reverse holds too: the bytes E2 28 are not valid UTF-8, so that action is
    // empty, yet "%5B1%5D" still gives the list [1].
    const Case cases[] = {
        {"no query", "com-veltrane-folvara://hook", QStringLiteral(""), QVariant()},
        {"action and object",
         "com-veltrane-folvara://hook?action=albumData&data=%7B%22token%22%3A%22a%3Db%22%7D",
         QStringLiteral("albumData"), token},
        {"data that is no JSON", "com-veltrane-folvara://hook?action=openLink&data=%7Bnope",
         QStringLiteral("openLink"), QVariant()},
        {"a bare = in the value is skipped",
         "com-veltrane-folvara://hook?action=login&data=%7B%22token%22%3A%22a=b%22%7D",
         QStringLiteral("login"), QVariant()},
        {"a later piece replaces an earlier one",
         "com-veltrane-folvara://hook?action=one&action=two", QStringLiteral("two"), QVariant()},
        {"a malformed escape decodes to nothing",
         "com-veltrane-folvara://hook?action=%E2%28&data=%5B1%5D", QString(),
         QVariantList{1}},
        {"plus stays plus", "com-veltrane-folvara://hook?action=a+b", QStringLiteral("a+b"),
         QVariant()},
        {"UTF-8 text", "com-veltrane-folvara://hook?action=caf%C3%A9&data=%22x%22",
         QStringLiteral("café"), QStringLiteral("x")},
        {"names compare exactly", "com-veltrane-folvara://hook?Action=x&data_=1",
         QStringLiteral(""), QVariant()},
        {"the fragment is not read", "com-veltrane-folvara://hook?action=a#action=b",
         QStringLiteral("a"), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HookResult result = parsedHook(c.url);
        EXPECT_EQ(result.calls, 1);
        // QString's == treats null and empty as equal, so rows expecting QString() and rows
        // expecting "" ask for the same thing here.
        EXPECT_EQ(result.action, c.action);
        EXPECT_EQ(result.data, c.data);
    }
}

TEST(FVCloudProofingUtilitiesTest, ApplicationAddressesGiveTheirActionAndValues)
{
    struct Case
    {
        const char *name;
        const char *url;
        // No value means that the address had too few pieces to hold an action; an empty string
        // means that there were enough but the action's place was empty, as when the slash before
        // the query is absent.
        std::optional<QString> action;
        QVariantMap values;
    };
    // Unlike the hook parser, this one decodes first and splits afterwards: "P1%26x%3Dy" becomes
    // "P1&x=y", which gives package_id=P1 and a second entry x=y.
    const Case cases[] = {
        {"edit album", "com-veltrane-folvara://edit_album/?package_id=P1",
         QStringLiteral("edit_album"), {{QStringLiteral("package_id"), QStringLiteral("P1")}}},
        {"no slash before the query", "com-veltrane-folvara://edit_album?package_id=P1",
         QStringLiteral(""), {{QStringLiteral("package_id"), QStringLiteral("P1")}}},
        {"too few pieces", "edit_album", std::nullopt, {}},
        {"an escaped & splits the value once decoded",
         "com-veltrane-folvara://edit_album/?package_id=P1%26x%3Dy", QStringLiteral("edit_album"),
         {{QStringLiteral("package_id"), QStringLiteral("P1")},
          {QStringLiteral("x"), QStringLiteral("y")}}},
        {"plus stays plus", "com-veltrane-folvara://edit_album/?package_id=a+b",
         QStringLiteral("edit_album"), {{QStringLiteral("package_id"), QStringLiteral("a+b")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The comparisons sit inside the callback, so without this count a parser that never
        // called back would pass.
        int calls = 0;
        parceExternalUrl(QUrl(QString::fromUtf8(c.url)),
                         [&](const std::optional<QString> &action, const QVariantMap &values) {
                             ++calls;
                             EXPECT_EQ(action, c.action);
                             EXPECT_EQ(values, c.values);
                         });
        EXPECT_EQ(calls, 1);
    }
}

TEST(FVCloudProofingUtilitiesTest, TheFragmentCarriesTheActionAndData)
{
    // Data given as text goes into the fragment unchanged, with its quotes and its space.
    EXPECT_EQ(addFragmentToUrl(QStringLiteral("https://p.example/page"), QStringLiteral("go"),
                               QStringLiteral("{\"a\": 1}")),
              QStringLiteral("https://p.example/page#action=go&data={\"a\": 1}"));
    // Data given as a map is written as compact JSON and then escaped: braces, quotes and the
    // space become percent codes, while ":", "/", "?", "=" and "&" stay as they are.
    const QString escaped = addFragmentToUrl(
        QStringLiteral("https://p.example/page"), QStringLiteral("go"),
        QVariantMap{{QStringLiteral("link"), QStringLiteral("a b/c?d=e&f")}});
    EXPECT_EQ(escaped, QStringLiteral("https://p.example/page#action=go&data=%7B%22link%22:%22a%"
                                      "20b/c?d=e&f%22%7D"));
}

TEST(FVCloudProofingUtilitiesTest, HooksCountOnlyOnPagesOfTheProofingHost)
{
    const QString general = FVWebAPI::baseURLHost();
    const QString proofing = FVWebAPI::proofingUrlHost();
    // The two hosts differ, so a check that looked at the wrong one would show.
    FVWebAPI::setServiceHosts(QStringLiteral("https://api.example"),
                              QStringLiteral("https://proofing.example"));
    using FVCloudProofingUtilities::isOpenableExternalLink;
    using FVCloudProofingUtilities::isProofingServicePage;
    using FVCloudProofingUtilities::isServiceHostPage;
    // Scheme, host, port and user name all count: changing any one of them from the configured
    // address is enough for a refusal.
    EXPECT_TRUE(isProofingServicePage(QUrl(QStringLiteral("https://proofing.example/upload"))));
    EXPECT_FALSE(isProofingServicePage(QUrl(QStringLiteral("http://proofing.example/upload"))));
    EXPECT_FALSE(isProofingServicePage(QUrl(QStringLiteral("https://evil.example/upload"))));
    EXPECT_FALSE(
        isProofingServicePage(QUrl(QStringLiteral("https://proofing.example:8443/upload"))));
    EXPECT_FALSE(isProofingServicePage(QUrl(QStringLiteral("https://u@proofing.example/"))));
    EXPECT_TRUE(isServiceHostPage(QUrl(QStringLiteral("https://api.example/msg"))));
    // This host merely begins with the configured one, so the comparison has to cover the whole
    // name.
    EXPECT_FALSE(isServiceHostPage(QUrl(QStringLiteral("https://api.example.evil/msg"))));
    EXPECT_TRUE(isOpenableExternalLink(QUrl(QStringLiteral("https://help.example/x"))));
    EXPECT_TRUE(isOpenableExternalLink(QUrl(QStringLiteral("http://help.example/x"))));
    EXPECT_FALSE(isOpenableExternalLink(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(isOpenableExternalLink(QUrl(QStringLiteral("smb://host/share"))));
    EXPECT_FALSE(isOpenableExternalLink(QUrl(QStringLiteral("com-veltrane-folvara://x/y"))));
    // The checks above are EXPECTs, which do not leave the function on failure, so this line is
    // reached and later tests find the old hosts.
    FVWebAPI::setServiceHosts(general, proofing);
}
