/*
 * Checks that the loader picks the right object out of an interface and answers null when there is
 * none. The first two tests register a function that builds the top-level objects, ask for one by
 * class and unregister the name again, since registrations outlive a test. The last one registers
 * nothing and follows the failure into the log and the crash reports.
 */
#include <foundation/NibLoader.h>

#include <platform/CrashReportClient.h>

#include "TestEnvironment.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

// Q_OBJECT gives the class a meta-object of its own, which the search by class needs.
class NibTestPanel : public QWidget
{
    Q_OBJECT
};

class NibTestSpecialPanel : public NibTestPanel
{
    Q_OBJECT
};

TEST(NibLoaderTest, FirstTopLevelObjectOfTheClass)
{
    // QPointer turns null when its object is deleted, which shows what the loader threw away.
    QPointer<QObject> controller;
    QPointer<QLabel> label;
    QPointer<QPushButton> button;
    NibLoader::registerNib(QStringLiteral("ChooserSheet"), [&] {
        controller = new QObject;
        label = new QLabel(QStringLiteral("title"));
        button = new QPushButton(QStringLiteral("OK"));
        return QList<QObject *>{controller.data(), label.data(), button.data()};
    });

    std::unique_ptr<QObject> widget(
        NibLoader::loadNibWithName(QStringLiteral("ChooserSheet"), QWidget::staticMetaObject));
    // The controller comes first but is no QWidget; the label is the first object that fits.
    EXPECT_EQ(widget.get(), label.data());
    // The other top-level objects are not kept.
    EXPECT_TRUE(controller.isNull());
    EXPECT_TRUE(button.isNull());

    EXPECT_EQ(
        NibLoader::loadNibWithName(QStringLiteral("ChooserSheet"), NibTestPanel::staticMetaObject),
        nullptr);
    NibLoader::unregisterNib(QStringLiteral("ChooserSheet"));
}

TEST(NibLoaderTest, InstanceFromNibFindsSubclasses)
{
    // The special panel stands before the plain one, so the first match must be the subclass.
    NibLoader::registerNib(QStringLiteral("NibTestPanel"), [] {
        return QList<QObject *>{new QLabel, new NibTestSpecialPanel, new NibTestPanel};
    });
    std::unique_ptr<NibTestPanel> panel(NibLoader::instanceFromNib<NibTestPanel>());
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(qobject_cast<NibTestSpecialPanel *>(panel.get()), nullptr);
    NibLoader::unregisterNib(QStringLiteral("NibTestPanel"));
}

TEST(NibLoaderTest, MissingInterfaceIsLoggedAndReported)
{
    // Reports are shared by the whole process; earlier ones would upset the count below.
    CrashReportClient::shared().clear();
    const LogCapture log;
    EXPECT_EQ(NibLoader::instanceFromNib<NibTestSpecialPanel>(), nullptr);

    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral(" [Line "))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().endsWith(
        QStringLiteral("Warning! Could not load NibTestSpecialPanel xib file.")))
        << lines.first().toStdString();

    const QList<CrashReportEntry> reports = CrashReportClient::shared().entries();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().level, QStringLiteral("info"));
    EXPECT_EQ(reports.first().text, lines.first());
    EXPECT_TRUE(reports.first().file.endsWith(QStringLiteral("NibLoader.cpp")));
}

#include "NibLoaderTest.moc"
