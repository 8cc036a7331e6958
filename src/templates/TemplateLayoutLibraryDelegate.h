#pragma once
#include "LikeState.h"

#include <QtGlobal>

#include <optional>

class TemplateLayout;

/// What a template layout asks of the loaded template libraries: its like state and its
/// popularity, found by the layout's `libraryName`. The templates manager implements it and
/// registers itself with `TemplateLayout::setLibraryDelegate` once it is up; without a
/// delegate, or when no library of that name is loaded, a layout behaves as if its library
/// were missing (liked, popularity 0, likes not recorded).
class TemplateLayoutLibraryDelegate
{
public:
    virtual ~TemplateLayoutLibraryDelegate() = default;

    /// The like state the library named by the layout's `libraryName` holds for it;
    /// std::nullopt when no such library is loaded.
    virtual std::optional<LikeState> layoutLikeStateForTemplate(const TemplateLayout &layout,
                                                                bool singlePageBaseTemlate) = 0;
    /// Records a like state with that library; false when no such library is loaded.
    virtual bool setLikeStateForTemplate(LikeState state, const TemplateLayout &layout,
                                         bool singlePageBaseTemlate) = 0;
    /// The library's popularity of the layout's `uniqueKey`; std::nullopt without the library.
    virtual std::optional<qint64> popularityForTemplate(const TemplateLayout &layout) = 0;
};
