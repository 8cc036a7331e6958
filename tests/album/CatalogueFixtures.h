#pragma once
#include <TestFiles.h>

#include <QByteArray>
#include <QString>

/// Catalogue files made by the tests from the shipped one: its database, changed by a few SQL
/// statements, sealed with the catalogue password.
namespace CatalogueFixtures {

/// The shipped catalogue file (share/folvara/print_album_properties.db of the build).
QString shippedCatalogue();
/// The shipped catalogue's database, changed by `sql` when given, as a sealed container.
QByteArray catalogueContainer(const QString &sql = QString());
/// Plain bytes sealed with the catalogue password.
QByteArray seal(const QByteArray &plain);
using ::writeFile;

} // namespace CatalogueFixtures
