#pragma once
#include <QString>
#include <QVariant>

/// Shows text without its line feeds; reading takes the text as it is.
class SingleLineFormatter
{
public:
    /// Always succeeds: the value is the text, unchanged.
    static QVariant getObjectValue(const QString &text) { return text; }
    /// Text values without line feeds (carriage returns stay); the empty text otherwise.
    static QString stringForObjectValue(const QVariant &value);
};
