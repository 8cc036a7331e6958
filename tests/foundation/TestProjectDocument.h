/*
 * Gives tests a minimal project whose UUID, path and window are fixed by the constructor, with no
 * libraries, for code that looks through the open projects.
 */
#pragma once
#include <foundation/DocumentRegistry.h>
#include <foundation/ProjectContext.h>

#include <QObject>

/// An open project as the registry sees it: registered while it lives.
class TestProjectDocument final : public ProjectContext
{
public:
    explicit TestProjectDocument(QString uuid, QString path = QString(), QObject *window = nullptr)
        : m_uuid(std::move(uuid))
        , m_path(std::move(path))
        , m_window(window)
    {
        DocumentRegistry::shared().addDocument(this);
    }
    ~TestProjectDocument() override { DocumentRegistry::shared().removeDocument(this); }
    // The registry is given this object's address; a copy would never be added, yet its destructor
    // would ask for removal.
    TestProjectDocument(const TestProjectDocument &) = delete;
    TestProjectDocument &operator=(const TestProjectDocument &) = delete;

    QString projectUUID() const override { return m_uuid; }
    QStringList arrayLibrariesNames() const override { return {}; }
    QUrl fileURL() const override
    {
        // An empty path means no file, so the URL is empty too.
        return m_path.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_path);
    }
    QString fullPathOnDisk() const override { return m_path; }
    QObject *projectWindow() const override { return m_window; }

private:
    QString m_uuid;
    QString m_path;
    // Not owned: never deleted here.
    QObject *m_window;
};
