/*
 * Gathers the state of the application and its open projects into a JSON record, uploads it and
 * opens the feedback page with the token that comes back. Document values are copied on the main
 * thread first; the record is built and submitted in the background, and the page is opened on the
 * main thread again. If building the full record fails, the page opens with a fixed fail token
 * instead. The minimal variant sends only version and brand and reads no documents. Building the
 * full record also clears the user log.
 */
#include "MetricsCollector.h"

#include "LogManager.h"
#include "MetricsCollector_p.h"

#include <document/FVProjectDocument.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/BrandedUrlManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/DocumentRegistry.h>
#include <foundation/Utilities+Alerts.h>
#include <platform/CrashReportClient.h>
#include <platform/Dispatch.h>
#include <platform/Log.h>
#include <platform/UserDefaults.h>
#include <webapi/FVWebAPI.h>

#include <QDateTime>
#include <QPointer>

QList<FVProjectDocument *> MetricsCollector::openDocuments() const
{
    // A list supplied by the environment replaces the registry entirely; the two are not merged.
    if (m_environment.openDocuments)
        return m_environment.openDocuments();
    QList<FVProjectDocument *> documents;
    const QList<ProjectContext *> contexts = DocumentRegistry::shared().documents();
    for (ProjectContext *context : contexts) {
        // The registry holds contexts of a base type; those that are no project documents are left
        // out.
        if (auto *document = dynamic_cast<FVProjectDocument *>(context))
            documents.append(document);
    }
    return documents;
}

QUrl MetricsCollector::feedbackUrlWithToken(const QString &token) const
{
    const QUrl site = BrandedUrlManager::feedbackURL();
    // The empty address is passed on as it is; openFeedbackPage() refuses it.
    if (site.isEmpty())
        return {};
    if (!BrandedUrlManager::isAppSupportACSF())
        return site;
    // The token is joined directly to the address text with no separator, so the brand's address
    // has to end exactly where the token belongs.
    return QUrl(site.toString() + token);
}

QUrl MetricsCollector::generateFeedbackUrlWithFailToken() const
{
    return feedbackUrlWithToken(QString::fromLatin1(kFailToken));
}

void MetricsCollector::openFeedbackPage(const QUrl &url)
{
    // Only the build's own feedback site over https opens, whatever a token holds.
    const QUrl site = BrandedUrlManager::feedbackURL();
    // The check runs on the finished address, after the token was joined, so a token that changed
    // the host would be noticed here.
    if (url.isEmpty() || url.scheme() != QLatin1String("https") || url.host() != site.host()) {
        FV_LOG(QStringLiteral("feedback page refused: %1").arg(url.toString()));
        return;
    }
    // Callers run on a background thread or in the upload's callback, so the opening is passed to
    // the main thread.
    Dispatch::main(this, [this, url] {
        if (m_environment.openURL)
            m_environment.openURL(url);
        else
            Utilities::openURLInBrowser(url);
    });
}

QByteArray MetricsCollector::minimalStateRecord() const
{
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    // All three values are filled in by one call, so a percent sign followed by a digit inside a
    // value is not taken for a placeholder. Version 2.1 with build 345 gives "Version 2.1", "Build
    // 345" and the date on three lines.
    record["application_version"] = QStringLiteral("Version %1\nBuild %2\n%3")
                                        .arg(ApplicationVersion::shortVersionString(),
                                             ApplicationVersion::buildID(),
                                             ApplicationVersion::buildDate())
                                        .toStdString();
    record["application_brand"] = BrandedBuildManager::brandedBuildCode().toStdString();
    const std::string text = record.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray MetricsCollector::fullStateRecord(const QVariantList &openProjects) const
{
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["application_version"] = getSystemVersionString().toStdString();
    // Optional parts that yield nothing are left out of the record, so a missing key means the
    // value could not be had, not that it was empty.
    if (const std::optional<QVariantMap> profile = getSystemProfile())
        record["system_profile"] = MetricsJSON::fromVariant(*profile);
    if (const std::optional<QVariantList> displays = getDisplayProfile())
        record["display_profile"] = MetricsJSON::fromVariant(*displays);
    record["application_support_directory"] =
        MetricsJSON::fromVariant(readAllFilesAtPath(applicationSupportFolder()));
    const QVariant projectDirectory = DefaultsCenter::sharedInstance().userDefaults().value(
        QStringLiteral("defaultProjectDirectory"));
    // Validity tells a setting that was never made from one set to an empty text; the latter is
    // still written.
    if (projectDirectory.isValid())
        record["defaultProjectDirectory"] = projectDirectory.toString().toStdString();
    record["application_defaults"] = MetricsJSON::fromVariant(applicationSettingsForACSF());
    // With no project open the key is absent rather than an empty list.
    if (!openProjects.isEmpty()) {
        nlohmann::ordered_json projects = nlohmann::ordered_json::array();
        for (const QVariant &project : openProjects) {
            const QVariantMap object = project.toMap();
            nlohmann::ordered_json entry = nlohmann::ordered_json::object();
            if (object.contains(QStringLiteral("project_path")))
                entry["project_path"] =
                    object.value(QStringLiteral("project_path")).toString().toStdString();
            entry["used_template_libraries"] =
                MetricsJSON::fromVariant(object.value(QStringLiteral("used_template_libraries")));
            entry["used_images"] =
                MetricsJSON::fromVariant(object.value(QStringLiteral("used_images")));
            const QByteArray metrics = object.value(QStringLiteral("project_metrics")).toByteArray();
            // The metrics arrive as JSON text and are parsed so that they nest as an object
            // instead of an escaped string. Exceptions are switched off: missing or malformed
            // metrics give a discarded value, and only this key is left out.
            const nlohmann::ordered_json parsed =
                nlohmann::ordered_json::parse(metrics.constData(),
                                              metrics.constData() + metrics.size(), nullptr, false);
            if (!parsed.is_discarded())
                entry["project_metrics"] = parsed;
            projects.push_back(entry);
        }
        record["opened_projects"] = projects;
    }
    // Reading with true empties the log, so the next record carries only messages written after
    // this one.
    if (const std::optional<QString> log = LogManager::userLogAndClearFile(true))
        record["console_messages"] = log->toStdString();
    if (const std::optional<QVariantMap> partitions = getListOfPartitions())
        record["partitions_info"] = MetricsJSON::fromVariant(*partitions);
    record["application_brand"] = BrandedBuildManager::brandedBuildCode().toStdString();
    // Log text and file contents may hold invalid UTF-8, on which a plain dump would throw. The
    // replace handler writes a substitute character instead; -1 keeps the output on one line.
    const std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

void MetricsCollector::sendApplicationConfigurationStateFileWithComplectionBlock(
    std::function<void()> completion)
{
    // The documents are read here, on the main thread; the rest runs in the background.
    QVariantList openProjects;
    // Kept in step with openProjects: entry i of both lists belongs to the same document, and the
    // background loop relies on it.
    std::vector<DocumentValues> projectValues;
    const QList<FVProjectDocument *> documents = openDocuments();
    for (FVProjectDocument *document : documents) {
        const DocumentValues values = documentValues(document);
        QVariantMap object{
            {QStringLiteral("used_template_libraries"), values.libraryNames},
            {QStringLiteral("used_images"), values.usedImagePaths},
        };
        // A document with an empty path gets no key, and fullStateRecord() then leaves the path
        // out of its entry too.
        if (!values.projectPath.isEmpty())
            object.insert(QStringLiteral("project_path"), values.projectPath);
        openProjects.append(QVariantMap(object));
        projectValues.push_back(values);
    }
    QPointer<MetricsCollector> self(this);
    // The completion sits in a shared holder, so the background job and the upload callback call
    // the same function however often the lambdas are copied. It may be empty, and it runs on the
    // thread that finishes the work, not necessarily the main one.
    auto done = std::make_shared<std::function<void()>>(std::move(completion));
    Dispatch::concurrentAsync(
        [self, openProjects, projectValues, done]() mutable {
            auto finish = [done] {
                if (*done)
                    (*done)();
            };
            // The collector may be destroyed before the job starts; the caller still gets its
            // completion.
            if (!self) {
                finish();
                return;
            }
            // An exception from the metrics, the record or the start of the upload ends in the
            // catch below, so the user still reaches the feedback page and the completion still
            // runs.
            try {
                for (qsizetype i = 0; i < openProjects.size(); ++i) {
                    QVariantMap object = openProjects.at(i).toMap();
                    // Works on the copied values and not on the document, which belongs to the
                    // main thread. A project without metrics stays in the list without that key.
                    if (const std::optional<QByteArray> metrics =
                            self->recordJSON(projectValues.at(size_t(i))))
                        object.insert(QStringLiteral("project_metrics"), *metrics);
                    openProjects[i] = object;
                }
                const QByteArray record = self->fullStateRecord(openProjects);
                if (record.isEmpty()) {
                    FV_LOG(QStringLiteral("ACSF: Could not sent feedback file. Token: %1 Date: %2")
                               .arg(QLatin1String(kFailToken))
                               .arg(self->now(), 0, 'f'));
                    self->openFeedbackPage(self->generateFeedbackUrlWithFailToken());
                    finish();
                    return;
                }
                FVWebAPI &client = self->m_environment.webAPI ? *self->m_environment.webAPI
                                                              : FVWebAPI::sharedInstance();
                // The completion waits for the token and runs even when the collector is gone by
                // then; only the opening of the page is skipped.
                client.submitApplicationConfigurationStateFile(
                    record, self->machineIdentifier(), [self, finish](const QString &token) {
                        FV_LOG(QStringLiteral("ACSF: last sent feedback file: %1").arg(token));
                        if (self)
                            self->openFeedbackPage(self->feedbackUrlWithToken(token));
                        finish();
                    });
            } catch (const std::exception &exception) {
                // The format 'f' writes the time as a plain decimal number, where the default
                // could switch to an exponent.
                FV_LOG(QStringLiteral("ACSF: Could not sent feedback file. Token: %1 Date: %2")
                           .arg(QLatin1String(kFailToken))
                           .arg(self->now(), 0, 'f'));
                FV_REPORT(QStringLiteral("error"), QString::fromUtf8(exception.what()));
                self->openFeedbackPage(self->generateFeedbackUrlWithFailToken());
                finish();
            }
        },
        Dispatch::Priority::High);
}

void MetricsCollector::sendMinimalACSF()
{
    // Nothing is gathered on the calling thread, and there is no completion: if the collector is
    // gone before the job starts, nothing is sent and nobody is told.
    QPointer<MetricsCollector> self(this);
    Dispatch::concurrentAsync(
        [self] {
            if (!self)
                return;
            const QByteArray record = self->minimalStateRecord();
            FVWebAPI &client = self->m_environment.webAPI ? *self->m_environment.webAPI
                                                          : FVWebAPI::sharedInstance();
            client.submitApplicationConfigurationStateFile(
                record, self->machineIdentifier(), [self](const QString &token) {
                    FV_LOG(QStringLiteral("ACSF: last sent feedback file: %1").arg(token));
                    if (self)
                        self->openFeedbackPage(self->feedbackUrlWithToken(token));
                });
        },
        Dispatch::Priority::High);
}
