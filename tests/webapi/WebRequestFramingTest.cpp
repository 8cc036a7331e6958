#include <webapi/WebRequestFraming.h>

#include <gtest/gtest.h>

#include <QSet>

using namespace WebRequestFraming;

TEST(WebRequestFramingTest, PercentEscaping)
{
    struct Case
    {
        const char *text;
        const char *escaped;
    };
    const Case cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a[0][key]", "a[0][key]"},
        {":/?&=;+!@#$()',*", "%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%27%2C%2A"},
        {"a b%", "a%20b%25"},
        {"\r\n", "%0D%0A"},
        {"é€", "%C3%A9%E2%82%AC"},
        {"\"<>", "%22%3C%3E"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(percentEscaped(QString::fromUtf8(c.text)), QByteArray(c.escaped));
    }
}

TEST(WebRequestFramingTest, PairsOfValues)
{
    const QVariantMap values{
        {"b", 2},
        {"A", 1},
        {"a", "lower"},
        {"real", 0.25},
        {"whole real", 3.0},
        {"no", false},
        {"none", QVariant()},
        {"set", QVariant::fromValue(QSet<QString>{"y", "x"})},
        {"list", QStringList{"p", "q"}},
        {"Nested", QVariantMap{{"z", 1}, {"Y", QVariantList{QVariantMap{{"k", "v"}}}}}},
    };
    const QList<FormPair> expected{
        {"A", "1"},          {"a", "lower"},           {"b", "2"},         {"list[0]", "p"},
        {"list[1]", "q"},    {"Nested[Y][0][k]", "v"}, {"Nested[z]", "1"}, {"no", "0"},
        {"none", ""},        {"real", "0.25"},         {"set", "x"},       {"set", "y"},
        {"whole real", "3"},
    };
    EXPECT_EQ(formPairs(values), expected);
    EXPECT_EQ(urlEncodedBody({{"A", "1"}, {"b", "x y"}}), QByteArray("A=1&b=x%20y"));
    EXPECT_TRUE(urlEncodedBody({}).isEmpty());
}

TEST(WebRequestFramingTest, KeysThatLookLikePlaceholdersStayAsTheyAre)
{
    const QList<FormPair> expected{{"a%1[0]", "%2"}};
    EXPECT_EQ(formPairs({{"a%1", QVariantList{"%2"}}}), expected);
}

TEST(WebRequestFramingTest, AcceptLanguageStopsAtHalfWeight)
{
    EXPECT_EQ(acceptLanguage({"de-CH", "de", "en"}),
              QStringLiteral("de-CH;q=1, de;q=0.9, en;q=0.8"));
    EXPECT_EQ(acceptLanguage({"a", "b", "c", "d", "e", "f", "g", "h"}),
              QStringLiteral("a;q=1, b;q=0.9, c;q=0.8, d;q=0.7, e;q=0.6, f;q=0.5"));
    EXPECT_TRUE(acceptLanguage({}).isEmpty());
}

TEST(WebRequestFramingTest, UserAgentCarriesTheBrandSuffix)
{
    EXPECT_EQ(userAgent("2.1.13", ""), QStringLiteral("Folvara/2.1.13 OS/Mac OS X"));
    EXPECT_EQ(userAgent("2.1.13", " brand/AB"),
              QStringLiteral("Folvara/2.1.13 OS/Mac OS X brand/AB"));
}

TEST(WebRequestFramingTest, BoundariesDiffer)
{
    const QByteArray first = newBoundary();
    EXPECT_GE(first.size(), 20);
    EXPECT_NE(first, newBoundary());
}
