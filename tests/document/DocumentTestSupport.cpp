/*
 * Implements the recording window and the helpers that turn project files into JSON trees and
 * back. A file is decrypted with the project password and then parsed; the way back dumps the tree
 * as text and encrypts it. Failures come back as empty or null values, so tests can also feed in
 * damaged files.
 */
#include "DocumentTestSupport.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <images/XMLElement.h>
#include <platform/NotificationCenter.h>

#include <QFile>

void RecordingProjectWindow::setDocument(FVProjectDocument *document)
{
    // A null document gets its own entry, so a test can tell linking from unlinking.
    calls.append(document ? QStringLiteral("setDocument") : QStringLiteral("setDocument(null)"));
}

void RecordingProjectWindow::fromXMLElement(const XMLElement &windowParams)
{
    calls.append(QStringLiteral("fromXMLElement:%1").arg(windowParams.name));
}

void RecordingProjectWindow::postWillClose()
{
    // The window has two base classes, so the cast picks the QObject address, the same one that
    // windowObject() returns. Observers that compare senders need that exact pointer.
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kWindowWillCloseNotification), static_cast<QObject *>(this));
}

namespace DocumentTest {

std::optional<QByteArray> plaintextOf(const QByteArray &file)
{
    return EncryptedContainer::dataFromContainer(file,
                                                 BuiltInPasswords::password(PasswordRole::Project));
}

nlohmann::json treeOf(const QByteArray &file)
{
    const std::optional<QByteArray> plaintext = plaintextOf(file);
    if (!plaintext)
        return nlohmann::json();
    // Exceptions are turned off for the parser: text that is not JSON gives a discarded value,
    // whereas a file that does not decrypt gives JSON null above.
    return nlohmann::json::parse(plaintext->begin(), plaintext->end(), nullptr, false);
}

QByteArray containerOf(const QByteArray &text, const QString &password)
{
    // An empty password selects the project password, so a file with a truly empty password cannot
    // be made here. Failed encryption gives an empty array.
    return EncryptedContainer::containerFromData(
               text,
               password.isEmpty() ? BuiltInPasswords::password(PasswordRole::Project) : password)
        .value_or(QByteArray());
}

QByteArray containerOf(const nlohmann::json &tree)
{
    return containerOf(QByteArray::fromStdString(tree.dump()));
}

ImageResourcePtr makeImage(const QString &uuid, const QString &path, const QSizeF &size)
{
    auto image = std::make_shared<ImageResource>();
    image->setUuid(uuid);
    image->setPathToOriginalFile(path);
    image->setOriginalImageSize(size);
    image->setDictEXIF(QVariantMap{{QStringLiteral("Model"), QStringLiteral("Camera X")},
                                   {QStringLiteral("ISO"), 400}});
    return image;
}

} // namespace DocumentTest
