#pragma once
#include <QList>
#include <QString>
#include <QTextLayout>

/// Text with character attributes over ranges, the form in which text frames hand their text
/// to Qt's text layout (`QTextLayout::setFormats`, `TextProperties::fitSize`). Later ranges
/// win where they set the same property.
struct AttributedString
{
    QString string;
    QList<QTextLayout::FormatRange> attributes;
};
