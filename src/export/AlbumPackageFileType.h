/*
 * Describes the kinds of files in a package as small objects, each answering with a fixed number
 * and a fixed text key. The factory goes the other way, from key to object, and compares with the
 * same key() that the object later returns as its text, so a kind can be written as text and made
 * again from it. Objects are shared through pointers to const, so a holder cannot change one under
 * another.
 */
#pragma once
#include <QString>
#include <QVariantMap>

#include <memory>

/// One kind of files that a lab package folder holds. The base class stands for no kind.
class AlbumPackageBaseFileType
{
public:
    enum FileType : qint64 {
        // Also the base class's own answer; its text "unknown" matches no factory key and so turns
        // back into null.
        Unknown = 0,
        OriginalFiles = 1,
        ExportedFiles = 2,
        IndividualFiles = 3,
        IDMLFiles = 4,
    };
    virtual ~AlbumPackageBaseFileType() = default;
    virtual qint64 fileType() const { return Unknown; }
    virtual QString stringPresentationOfFileType() const { return QStringLiteral("unknown"); }
};
using AlbumPackageFileTypePtr = std::shared_ptr<const AlbumPackageBaseFileType>;

class AlbumPackageOriginalFileType final : public AlbumPackageBaseFileType
{
public:
    // Static, so the factory can compare it before any object exists.
    static QString key() { return QStringLiteral("original_files"); }
    qint64 fileType() const override { return OriginalFiles; }
    QString stringPresentationOfFileType() const override { return key(); }
};

class AlbumPackageExportedFileType final : public AlbumPackageBaseFileType
{
public:
    static QString key() { return QStringLiteral("exported_files"); }
    qint64 fileType() const override { return ExportedFiles; }
    QString stringPresentationOfFileType() const override { return key(); }
};

class AlbumPackageIndividualFileType final : public AlbumPackageBaseFileType
{
public:
    static QString key() { return QStringLiteral("individual_files"); }
    qint64 fileType() const override { return IndividualFiles; }
    QString stringPresentationOfFileType() const override { return key(); }
};

class AlbumPackageIDMLFileType final : public AlbumPackageBaseFileType
{
public:
    static QString key() { return QStringLiteral("idml"); }
    explicit AlbumPackageIDMLFileType(const QVariantMap &parameters);
    qint64 fileType() const override { return IDMLFiles; }
    QString stringPresentationOfFileType() const override { return key(); }
    /// "relative_path" of the parameters; empty when absent.
    QString relativePath() const { return m_relativePath; }

private:
    // Set in the constructor alone; a value that is present but not a string leaves it empty too.
    QString m_relativePath;
};

namespace AlbumPackageFileTypeFactory {
/// The kind named by the key, made with its parameters; null for any other key.
AlbumPackageFileTypePtr createFileTypeObjectByStringKey(const QString &key,
                                                        const QVariantMap &parameters);
} // namespace AlbumPackageFileTypeFactory
