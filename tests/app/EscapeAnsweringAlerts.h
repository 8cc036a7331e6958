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
/// shows. An alert on which Escape does nothing is ended after a second with its last button
/// and recorded with no pressed title.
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
            Answer answer{box->text(), {}, {}};
            for (QAbstractButton *button : box->alertButtons())
                answer.buttonTitles.append(button->text().replace(QStringLiteral("&&"),
                                                                  QStringLiteral("&")));
            answers.append(answer);
            const qsizetype index = answers.size() - 1;
            QObject::connect(box, &QMessageBox::buttonClicked, box,
                             [this, index](QAbstractButton *button) {
                                 if (m_escapePressed)
                                     answers[index].pressed = button->text().replace(
                                         QStringLiteral("&&"), QStringLiteral("&"));
                             });
            m_escapePressed = true;
            m_since.start();
            m_busy = true;
            if (ServerInput::isAvailable() && !qEnvironmentVariableIsEmpty("FOLVARA_TEST_WINDOW_MANAGER")) {
                // The user looks before answering; the window manager settles meanwhile.
                QTest::qWait(300);
                ServerInput::key(Qt::Key_Escape);
            } else {
                QTest::keyClick(box, Qt::Key_Escape);
            }
            m_busy = false;
            m_escapePressed = false;
            return;
        }
        // Escape did nothing: the test has recorded that; the alert must still end.
        if (m_since.elapsed() > 1000 && !box->alertButtons().isEmpty())
            box->alertButtons().last()->click();
    }

    AlertWithHelpService m_service;
    AlertService *m_previous;
    QTimer m_timer;
    QPointer<AlertWithHelpDialog> m_current;
    QElapsedTimer m_since;
    bool m_escapePressed = false;
    bool m_busy = false;
};
