#include "TestEnvironment.h"

#include <platform/Log.h>
#include <platform/ResourceLocator.h>

#include <QMutex>
#include <QMutexLocker>

ScopedFolvaraHome::ScopedFolvaraHome()
{
    m_hadPrevious = qEnvironmentVariableIsSet("FOLVARA_HOME");
    m_previous = qgetenv("FOLVARA_HOME");
    qputenv("FOLVARA_HOME", m_dir.path().toUtf8());
}

ScopedFolvaraHome::~ScopedFolvaraHome()
{
    if (m_hadPrevious)
        qputenv("FOLVARA_HOME", m_previous);
    else
        qunsetenv("FOLVARA_HOME");
}

struct LogCapture::State
{
    QMutex mutex;
    QStringList lines;
};

LogCapture::LogCapture()
    : m_state(std::make_shared<State>())
{
    std::weak_ptr<State> weak = m_state;
    Log::setHandler([weak](const QString &line) {
        if (auto state = weak.lock()) {
            QMutexLocker lock(&state->mutex);
            state->lines.append(line);
        }
    });
}

LogCapture::~LogCapture()
{
    Log::setHandler({});
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lines;
}

bool LogCapture::contains(const QString &fragment) const
{
    const QStringList all = lines();
    for (const QString &line : all) {
        if (line.contains(fragment))
            return true;
    }
    return false;
}

QString testResourceDirectory()
{
    return ResourceLocator::resourceDirectory();
}
