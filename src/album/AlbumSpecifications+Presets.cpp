/*
 * Keeps the user's album presets as a list of key-value records, in m_customPresetsArray and in
 * one property-list file. readCustomPresets loads the list, or a single default preset when the
 * file gives none; adding, removing and saving a preset change the list in memory and then rewrite
 * the whole file through savePresetsToFile. The list therefore has to be read before the first
 * change, or the rewrite drops what the file held. Saving and removing find a preset by its name
 * and act on the first match.
 */
#include "AlbumSpecifications.h"

#include <foundation/FreeSpaceWriting.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>
#include <platform/PlistSupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxPresetsDepth = 8;

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QString defaultPresetName()
{
    return LocalizedStrings::text(QStringLiteral("DefaultPresetName"));
}

QByteArray presetsPropertyList(const QList<QVariantMap> &presets)
{
    QVariantList list;
    list.reserve(presets.size());
    for (const QVariantMap &preset : presets)
        list.append(preset);
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(list);
    return PlistSupport::toXml(node.get());
}

/// The presets of a file's bytes; std::nullopt (with the reason) when they are no list of
/// records.
std::optional<QList<QVariantMap>> presetsFromPropertyList(const QByteArray &data, QString *problem)
{
    // One bad entry refuses the whole file: the caller then keeps a copy of it, whereas a skipped
    // entry would be lost at the next save. The problem pointer must not be null.
    const std::optional<QVariant> value =
        PlistSupport::variantFromData(data, kMaxPresetsDepth, problem);
    if (!value)
        return std::nullopt;
    if (value->typeId() != QMetaType::QVariantList) {
        *problem = QStringLiteral("the top level is not a list");
        return std::nullopt;
    }
    QList<QVariantMap> presets;
    for (const QVariant &item : value->toList()) {
        if (item.typeId() != QMetaType::QVariantMap) {
            *problem = QStringLiteral("an entry is not a record");
            return std::nullopt;
        }
        presets.append(item.toMap());
    }
    // An empty list counts as a failure too, so a returned list holds at least one preset.
    if (presets.isEmpty()) {
        *problem = QStringLiteral("the list is empty");
        return std::nullopt;
    }
    return presets;
}

void reportDamagedPresets(const QString &path, const QString &problem)
{
    // Kept beside, since the next save writes the whole list over the damaged file.
    const QString keptCopy = path + QStringLiteral(".damaged");
    // QFile::copy does not overwrite, so a copy kept from earlier damage has to go first.
    QFile::remove(keptCopy);
    const bool kept = QFile::copy(path, keptCopy);
    // The arg() with several strings fills all places in one pass, so a percent sign and digit
    // inside the path are left as they are.
    const QString warning =
        QStringLiteral("Warning: the custom presets file %1 cannot be read (%2); the default "
                       "preset is used. %3")
            .arg(path, problem,
                 kept ? QStringLiteral("The damaged file is kept as %1.").arg(keptCopy)
                      : QStringLiteral("The damaged file could not be kept."));
    FV_LOG(warning);
    FV_REPORT(QStringLiteral("warning"), warning);
}

} // namespace

QString AlbumSpecifications::customPresetsFilePath()
{
    return QDir(PathsManager::sharedManager().pathCustomPresets())
        .filePath(QStringLiteral("custompresets.data"));
}

QVariantMap AlbumSpecifications::defaultPreset()
{
    return QVariantMap{
        {key("name"), defaultPresetName()},
        {key("creationDate"), QStringLiteral("")},
        {key("modified"), false},
        {key("unit"), qint64(0)},
        {key("firstSpreadIsPage"), false},
        {key("fullSpreadSupport"), true},
        {key("dpi"), 300.0},
        {key("spreadWidth"), 20.0},
        {key("spreadHeight"), 10.0},
        {key("bleedWidth"), 0.0},
        {key("bleedHeight"), 0.0},
        {key("safeZoneWidth"), 0.0},
        {key("safeZoneHeight"), 0.0},
        {key("firstSpreadType"), qint64(0)},
        {key("lastSpreadType"), qint64(0)},
        {key("insideBleed"), qint64(0)},
        {key("insideSafeZone"), qint64(0)},
    };
}

void AlbumSpecifications::readCustomPresets()
{
    PathsManager::checkFolderExistsAtPath(PathsManager::sharedManager().pathCustomPresets());
    const QString path = customPresetsFilePath();
    // On the first run the default list is written and then read back below like any other file.
    if (!QFileInfo::exists(path))
        writeToFileIfEnoughFreeDiskSpace(presetsPropertyList({defaultPreset()}), path, true);

    QFile file(path);
    QString problem;
    std::optional<QList<QVariantMap>> presets;
    if (file.open(QIODevice::ReadOnly))
        presets = presetsFromPropertyList(file.readAll(), &problem);
    else
        problem = file.errorString();
    if (!presets) {
        // A file that was never written (a full disk at first launch) is no damage.
        if (QFileInfo::exists(path))
            reportDamagedPresets(path, problem);
        presets = QList<QVariantMap>{defaultPreset()};
    }
    m_customPresetsArray = *presets;
    validatePreset();
}

// Fills in the two inside settings for a default preset that has neither; one that has either of
// them is left as it is. The change is made in memory and reaches the file with the next save.
void AlbumSpecifications::validatePreset()
{
    const QString name = defaultPresetName();
    for (QVariantMap &preset : m_customPresetsArray) {
        if (preset.value(key("name")).toString() != name)
            continue;
        if (preset.contains(key("insideBleed")) || preset.contains(key("insideSafeZone")))
            continue;
        preset.insert(key("insideBleed"), qint64(0));
        preset.insert(key("insideSafeZone"), qint64(0));
    }
}

// Overwrites the stored preset whose name the edited one has without the suffix. If the suffix
// were "*", "Wedding*" would replace "Wedding"; the caller's record takes the stored name and
// loses its modified mark as well. Without a stored preset of that name nothing is changed or
// written.
void AlbumSpecifications::saveModifiedPreset(QVariantMap &preset)
{
    // The editor marks a changed preset by appending exactly this text to its name.
    const QString suffix = LocalizedStrings::text(QStringLiteral("PresetModifiedText"));
    QString name = preset.value(key("name")).toString();
    if (!suffix.isEmpty() && name.endsWith(suffix))
        name.chop(suffix.size());
    for (QVariantMap &stored : m_customPresetsArray) {
        if (stored.value(key("name")).toString() != name)
            continue;
        preset.insert(key("name"), stored.value(key("name")));
        preset.insert(key("modified"), false);
        stored = preset;
        savePresetsToFile();
        return;
    }
}

void AlbumSpecifications::removePreset(const QVariantMap &preset)
{
    const QString name = preset.value(key("name")).toString();
    // Returns right after the removal, since the later indexes have moved; a second preset of the
    // same name stays.
    for (qsizetype i = 0; i < m_customPresetsArray.size(); ++i) {
        if (m_customPresetsArray.at(i).value(key("name")).toString() == name) {
            m_customPresetsArray.removeAt(i);
            savePresetsToFile();
            return;
        }
    }
}

bool AlbumSpecifications::addPreset(const QVariantMap &preset)
{
    // A new preset goes right behind the first entry: at 0 in an empty list, at 1 in a list of one
    // or of five.
    const qsizetype position = m_customPresetsArray.size() < 2 ? m_customPresetsArray.size() : 1;
    m_customPresetsArray.insert(position, preset);
    if (savePresetsToFile())
        return true;
    // Takes the preset out again, so that the list in memory does not show one that was not saved.
    m_customPresetsArray.removeAt(position);
    return false;
}

bool AlbumSpecifications::savePresetsToFile()
{
    const QString path = customPresetsFilePath();
    PathsManager::checkFolderExistsAtPath(QFileInfo(path).absolutePath());
    return writeToFileIfEnoughFreeDiskSpace(presetsPropertyList(m_customPresetsArray), path, true);
}

// Overwrites the name as well, but leaves the creation date and those keys the defaults do not
// have.
void AlbumSpecifications::resetPresetToDefaultValues(QVariantMap &preset)
{
    const QVariantMap defaults = defaultPreset();
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        if (it.key() != key("creationDate"))
            preset.insert(it.key(), it.value());
    }
}
