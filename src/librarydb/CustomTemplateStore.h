#pragma once
#include <templates/TemplateLayout.h>

#include "TemplateIndex.h"
#include "TemplateSearchResults.h"

#include <QObject>
#include <QString>
#include <QStringList>

struct Notification;

/// The custom templates of one template index: their JSON files in the user-libraries folder,
/// their rows of "custom_templates" and their layouts in the index's custom list. Saves, updates
/// and removals are announced by notification, so every index built for the library follows.
class CustomTemplateStore : public QObject
{
    Q_OBJECT
public:
    /// The store of `index`, which must outlive it; observes the save notification.
    explicit CustomTemplateStore(TemplateIndex &index, QObject *parent = nullptr);
    ~CustomTemplateStore() override;

    // Files in "User Libraries/<library>/<unique key>.json".

    static constexpr const char *kCustomTemplateWillSaveNotification =
        "CustomTemplateWillSaveNotification";
    static constexpr const char *kCustomTemplateDidSaveNotification =
        "CustomTemplateDidSaveNotification";
    static constexpr const char *kCustomTemplateDidUpdateNotification =
        "CustomTemplateDidUpdateNotification";
    static constexpr const char *kCustomTemplateWasRemovedNotification = "DeleteCustomTemplate";
    static constexpr const char *kCustomTemplateSchemaName = "custom_template_schema_1_0_0";

    /// Observes "CustomTemplateWillSaveNotification" (the constructor calls it).
    void initCustomTemplates();
    /// Loads a folder's valid custom templates, oldest first, into the table and the list, in
    /// one transaction: any failing insert rolls everything of the folder back.
    void readCustomTemplatesFromFolder(const QString &folderPath);
    /// Loads the folders of the named libraries that are known and can name a folder.
    void readCustomTemplatesForLibraries(const QStringList &libraryNames);
    /// True when the schema resource exists and the file is valid against it.
    static bool isValidCustomTemplateJsonFile(const QString &filePath);
    /// The same for bytes already read.
    static bool isValidCustomTemplateJsonData(const QByteArray &data);
    /// Oldest first by creation date (modification date where the file system keeps none);
    /// paths whose attributes cannot be read are left out.
    static QStringList sortedCutomTemplateFilePathsByDate(const QStringList &filePaths);
    /// The file of a custom template; empty when the library name or unique key is no single
    /// path component, or the library folder does not lie inside the user-libraries folder.
    static QString customTemplateFilePath(const TemplateLayout &layout);
    /// Adds the layout to every index built for its library and writes its file (atomically,
    /// after the free-space check). True when this index holds it and the file was written.
    bool saveCustomTemplateLayout(const TemplateLayoutPtr &layout);
    /// Adds the notification's layout when this index was built for exactly its library.
    void saveCustomTemplateNotifications(const Notification &notification);
    /// False without frames; else true unless a frame's long/short ratio is more than 0.1 from
    /// 1.5.
    static bool isAllFramesHas3To2RatioInTemplateLayout(const TemplateLayout &layout);
    /// Replaces a saved custom template (row, list object, file). True when row and file were
    /// updated.
    bool updateCustomTemplateLayout(const TemplateLayoutPtr &layout);
    /// Removes the file and the row; the object stays in the list.
    bool removeCustomTemplate(const TemplateLayout &layout);
    /// Rows whose unique key equals one of the keys.
    qint64 customSavedTemplateCount(const QStringList &uniqueKeys) const;
    /// Rows of the custom table.
    qint64 customTemplateCount() const;
    /// Custom layouts whose content digest equals `digest`, in row order; none when none.
    OptionalLayoutList readCustomTemplatesWithContentHash(const QString &digest) const;
    /// The custom layout of the row with exactly that unique key; null when none.
    TemplateLayoutPtr readCustomTemplateWithUniqueKey(const QString &uniqueKey) const;

private:
    /// The index's state, which the store changes together with its files.
    TemplateIndex::Private &data() const;

    TemplateIndex &m_index;
};
