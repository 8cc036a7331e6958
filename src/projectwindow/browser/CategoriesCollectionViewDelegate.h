#pragma once
#include <QString>
#include <QStringList>

class CategoriesCollectionView;
class CategoriesCollectionViewCell;

/// The owner of the category bar decides on every change of categories.
class CategoriesCollectionViewDelegate
{
public:
    virtual ~CategoriesCollectionViewDelegate() = default;
    /// Whether the rename was accepted.
    virtual bool categoriesCollectionViewDidChangeCategoryName(CategoriesCollectionView *bar,
                                                               const QString &fromName,
                                                               const QString &toName) = 0;
    /// A new category, with the images to file into it (usually none); whether it was made.
    virtual bool categoriesCollectionViewDidReceiveUUIDsForCategory(CategoriesCollectionView *bar,
                                                                    const QStringList &uuids,
                                                                    const QString &name) = 0;
};

/// A tab tells its bar about identifiers dropped on it (never an empty list).
class CategoriesCollectionViewCellDelegate
{
public:
    virtual ~CategoriesCollectionViewCellDelegate() = default;
    virtual void cellDidReceiveDropWithUUIDs(CategoriesCollectionViewCell *cell,
                                             const QStringList &uuids) = 0;
};
