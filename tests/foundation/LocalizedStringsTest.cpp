#include <foundation/LocalizedStrings.h>
#include <platform/ResourceLocator.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(LocalizedStringsTest, KnownKeyGivesTextAndMissingKeyGivesItself)
{
    EXPECT_EQ(LocalizedStrings::text(QStringLiteral("OkPopupAlertButton")), QStringLiteral("OK"));
    EXPECT_EQ(LocalizedStrings::text(QStringLiteral("NoSuchKey")), QStringLiteral("NoSuchKey"));
}

// Every text of the shipped table reads as sentences: a full stop, question or exclamation
// mark inside a text is followed by a space before the next sentence's capital.
TEST(LocalizedStringsTest, NoTextRunsTwoSentencesTogether)
{
    const QString path =
        ResourceLocator::pathForResource(QStringLiteral("Localizable"), QStringLiteral("json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    ASSERT_GT(table.size(), 500);
    const QRegularExpression runTogether(QStringLiteral("[\\p{Ll}\\d)][.!?]\\p{Lu}"));
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QString text = it.value().toString();
        const QRegularExpressionMatch match = runTogether.match(text);
        EXPECT_FALSE(match.hasMatch()) << it.key().toStdString() << ": \""
                                       << text.toStdString() << "\"";
    }
    // The check itself sees the fault it is for.
    EXPECT_TRUE(runTogether.match(QStringLiteral("a multiple of 4.The album")).hasMatch());
    EXPECT_FALSE(runTogether.match(QStringLiteral("Untitled Album.fvproj")).hasMatch());
}
