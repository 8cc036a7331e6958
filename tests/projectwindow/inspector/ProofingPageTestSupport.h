#pragma once
// A cloud-proofing site on 127.0.0.1 whose page records the program's script calls and calls
// the program through its scheme; the web engine is readied before the application exists.
#include <QByteArray>
#include <QHttpServer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

namespace InspectorTest {

class ProofingSite
{
public:
    ProofingSite();
    QString address() const;

    QHttpServer server;
    quint16 port = 0;
    QStringList packageIds;
    QList<QUrlQuery> queries;
    QByteArray language;
    /// Extra body text of the page (a frame, for instance).
    QByteArray frame;
};

} // namespace InspectorTest
