#pragma once
#include <templates/PageSide.h>
#include <templates/TemplateLayout.h>

#include <QString>
#include <QVariantList>

#include <optional>

/// The index table a row belongs to. The numbers are those the search uses for its table kinds.
enum class TemplateTableKind : qint32 {
    SpreadBased = 0,               // templates_index
    SpreadBasedWithBackground = 1, // templates_background
    PageBased = 2,                 // page_based_templates
    Custom = 3,                    // custom_templates
};

/// What one index row stands for. Library rows name the layout they were read from; composed
/// rows name their page layouts (left and/or right), because template ids repeat from one
/// library to the next and cannot find a page layout on their own in an index over several
/// libraries.
struct IndexRowBinding
{
    TemplateLayoutPtr layout = nullptr;    // library and custom rows
    TemplateLayoutPtr leftPage = nullptr;  // composed rows: the left page (or the single page)
    TemplateLayoutPtr rightPage = nullptr; // composed rows: the page on the right
    bool isComposed() const { return !layout && (leftPage || rightPage); }
};

/// One row of "templates_index", "templates_background" or "page_based_templates" as the fill
/// inserts it, and what it stands for. Columns a table lacks are ignored for it.
struct IndexRow
{
    TemplateTableKind table = TemplateTableKind::SpreadBased;
    /// 0 a spread design (a library layout, or a page beside a background image), 1 composed.
    qint64 type = 0;
    QString name;
    QString contentsExpanded;
    qint64 framesCount = 0;
    qint64 hFramesCount = 0;
    qint64 vFramesCount = 0;
    qint64 sFramesCount = 0;
    QString uniqueKey;
    PageSide pageSide = PageSide::Both; // page_based_templates only
    qint64 fullSpreadLayout = 0;
    qint64 fullBleedLayout = 0;
    qint64 is3to2Ratio = 0;
    qint64 bAlignment = 0;
    qint64 leftPageSpreadId = 0;  // spread tables only
    qint64 rightPageSpreadId = 0; // spread tables only
    qint64 pageSpreadId = 0;      // page_based_templates only
    qint64 contentsExpandedCode = 0;
    qint64 horizontalMask = 0;
    qint64 verticalMask = 0;
    qint64 squareMask = 0;
    IndexRowBinding binding;

    /// Sets the expanded contents with their contents code and position masks.
    void setContents(const QString &contents);
    /// The INSERT statement of the row's table, with 18 "?" parameters.
    const QString &insertStatement() const;
    /// The 18 values of `insertStatement()`, in its order.
    QVariantList toParameters() const;
};

/// An SQL statement with "?" parameters and the values bound to them in order. Update
/// requests have the same shape.
struct InsertRequest
{
    QString statement;
    QVariantList parameters;
};
using UpdateRequest = InsertRequest;
