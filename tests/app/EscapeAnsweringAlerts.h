#pragma once
// The program's own alerts, answered with the Escape key as a user who does not want to
// decide presses it: through the X server's own keyboard where a window manager runs.
#include <ServerInput.h>

#include <foundation/AlertService.h>
#include <ui/controls/AlertWithHelpDialog.h>
#include <ui/controls/AlertWithHelpService.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

/// Installs the real alert service for its lifetime and presses Escape on every alert it
/// shows. An alert on which Escape does nothing is ended after three seconds with its last
/// button and recorded with no pressed title.
class EscapeAnsweringAlerts
{
public:
    struct Answer
    {
        QString messageText;
        QStringList buttonTitles;
        /// The title of the button Escape pressed; empty when Escape did nothing.
        QString pressed;
    };

    EscapeAnsweringAlerts()
        : m_previous(AlertService::shared())
    {
        AlertService::setShared(&m_service);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(10);
    }
    ~EscapeAnsweringAlerts() { AlertService::setShared(m_previous); }
    EscapeAnsweringAlerts(const EscapeAnsweringAlerts &) = delete;
    EscapeAnsweringAlerts &operator=(const EscapeAnsweringAlerts &) = delete;

    QList<Answer> answers;

private:
    void look()
    {
        if (m_busy)
            return;
        auto *box = qobject_cast<AlertWithHelpDialog *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box != m_current) {
            m_current = box;
            m_escapeSent = false;
            m_endedByTest = false;
            Answer answer{box->text(), {}, {}};
            for (QAbstractButton *button : box->alertButtons())
                answer.buttonTitles.append(button->text().replace(QStringLiteral("&&"),
                                                                  QStringLiteral("&")));
            answers.append(answer);
            const qsizetype index = answers.size() - 1;
            // Whatever the box presses after Escape, however late it comes, is Escape's answer;
            // only the test's own ending below is not.
            QObject::connect(box, &QMessageBox::buttonClicked, box,
                             [this, index](QAbstractButton *button) {
                                 if (m_escapeSent && !m_endedByTest)
                                     answers[index].pressed = button->text().replace(
                                         QStringLiteral("&&"), QStringLiteral("&"));
                             });
            m_since.start();
            return;
        }
        const bool server = ServerInput::isAvailable()
            && !qEnvironmentVariableIsEmpty("FOLVARA_TEST_WINDOW_MANAGER");
        if (!m_escapeSent) {
            // The user presses Escape once the alert has the keyboard.
            if (server && !box->isActiveWindow() && m_since.elapsed() < 5000)
                return;
            m_busy = true;
            m_escapeSent = true;
            if (server) {
                // The user looks before answering; the window manager settles meanwhile.
                QTest::qWait(300);
                ServerInput::key(Qt::Key_Escape);
            } else {
                QTest::keyClick(box, Qt::Key_Escape);
            }
            m_since.restart();
            m_busy = false;
            return;
        }
        // Escape did nothing: the test has recorded that; the alert must still end.
        if (m_since.elapsed() > 3000 && !box->alertButtons().isEmpty()) {
            m_endedByTest = true;
            box->alertButtons().last()->click();
        }
    }

    AlertWithHelpService m_service;
    AlertService *m_previous;
    QTimer m_timer;
    QPointer<AlertWithHelpDialog> m_current;
    QElapsedTimer m_since;
    bool m_escapeSent = false;
    bool m_endedByTest = false;
    bool m_busy = false;
};
