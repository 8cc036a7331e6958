// Opens the web-engine module on the first page.
#include "WebEngine.h"

#include "WebEngineModule_p.h"

#include <platform/Log.h>
#include <platform/SharedModule.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QThread>

#include <unistd.h>

#include <utility>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

struct WebEngineModuleState
{
    bool tried = false;
    WebEngine::Profile *profile = nullptr; // kept until the process ends
    QString error;
};

WebEngineModuleState &webEngineModuleState()
{
    static WebEngineModuleState state;
    return state;
}

void webEngineModuleLog(const QString &message)
{
    Log::write("web engine module", 0, message);
}

QOpenGLContext *webEngineShareContext = nullptr;

void deleteWebEngineShareContext()
{
    if (qt_gl_global_share_context() == webEngineShareContext)
        qt_gl_set_global_share_context(nullptr);
    delete webEngineShareContext;
    webEngineShareContext = nullptr;
}

// The engine's views share its pictures through the application's global OpenGL context.
// Linked at start, the engine makes that context while the application starts; opened later,
// it would find none and warn, so it is made here first, as the engine itself makes it. A
// context that cannot be made leaves the engine to draw without one.
void ensureWebEngineShareContext()
{
    if (qt_gl_global_share_context() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    webEngineShareContext = new QOpenGLContext;
    webEngineShareContext->setFormat(QSurfaceFormat::defaultFormat());
    webEngineShareContext->create();
    qAddPostRoutine(deleteWebEngineShareContext);
    qt_gl_set_global_share_context(webEngineShareContext);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace

namespace WebEngine {

Profile *openProfile(const ProfileSetup &setup, QString *error)
{
    WebEngineModuleState &state = webEngineModuleState();
    if (!state.tried) {
        state.tried = true;
        QCoreApplication *application = QCoreApplication::instance();
        if (!application || application->thread() != QThread::currentThread()) {
            state.error = QStringLiteral("web pages are made on the main thread of a running application");
        } else {
            prepareProcessForEngine();
            ensureWebEngineShareContext();
            QString problem;
            const auto entry = reinterpret_cast<WebEngineModuleEntry>(SharedModule::moduleEntry(
                QString::fromLatin1(kWebEngineModuleName), kWebEngineModuleEntry, &problem));
            if (entry) {
                state.profile = entry(&setup, &webEngineModuleLog);
                if (!state.profile)
                    problem = QStringLiteral("the module made no profile");
            }
            if (!state.profile)
                state.error = problem;
        }
        if (!state.profile) {
            state.error = QStringLiteral("Web pages cannot be shown: %1").arg(state.error);
            FV_LOG(state.error);
        }
    }
    if (!state.profile && error)
        *error = state.error;
    return state.profile;
}

bool isLoaded()
{
    return webEngineModuleState().profile != nullptr;
}

QString unavailableReason()
{
    const WebEngineModuleState &state = webEngineModuleState();
    return state.profile ? QString() : state.error;
}

void prepareProcessForEngine()
{
    static bool prepared = false;
    if (std::exchange(prepared, true) || ::geteuid() != 0)
        return;
    // The engine reads this once, when it starts; its sandbox refuses to run as root and then
    // exits the process, unsaved work and all.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    FV_LOG(QStringLiteral("The web engine runs without its sandbox: the program runs as root"));
}

} // namespace WebEngine
