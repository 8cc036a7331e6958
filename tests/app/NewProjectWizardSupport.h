#pragma once
// The new-project wizard as a user walks it.
#include <app/AlbumSpecificationsView.h>
#include <app/NewProjectWindowController.h>

#include <QComboBox>
#include <QPushButton>
#include <QSizeF>
#include <QTest>

#include <functional>

/// Tries the catalogue's companies (those named `company` when it is given) and sizes in list
/// order, clicking OK on each product the wizard takes, until one has a fitting library; true
/// once the libraries step is shown.
inline bool clickFirstProductWithALibrary(NewProjectWindowController &wizard,
                                          const QString &company = QString())
{
    QPushButton *ok = wizard.albumSpecificationsOkButton();
    AlbumSpecificationsView *view = wizard.albumSpecificationsView();
    for (int index = 0; index < view->albumCompanyComboBox()->count(); ++index) {
        if (!company.isEmpty() && view->albumCompanyComboBox()->itemText(index) != company)
            continue;
        view->albumCompanyComboBox()->setCurrentIndex(index);
        view->albumCompanyPressed();
        for (int size = 0; size < view->selectPrintAlbumPopUpButton()->count(); ++size) {
            view->selectPrintAlbumPopUpButton()->setCurrentIndex(size);
            view->selectPrintAlbumSizePopUpButtonPressed();
            if (ok->isEnabled() && wizard.currentStep() == 1)
                QTest::mouseClick(ok, Qt::LeftButton);
            if (wizard.currentStep() == 2)
                return true;
        }
    }
    return false;
}

/// Picks the item of a pop-up for which `fits` holds as a user does from the keyboard: Home,
/// then Down until it shows. False when the pop-up has no such item.
inline bool chooseWithKeys(QComboBox *popUp, const std::function<bool(const QString &)> &fits)
{
    int wanted = -1;
    for (int index = 0; index < popUp->count() && wanted < 0; ++index) {
        if (fits(popUp->itemText(index)))
            wanted = index;
    }
    if (wanted < 0 || !popUp->isEnabled())
        return false;
    popUp->setFocus();
    QTest::keyClick(popUp, Qt::Key_Home);
    for (int step = 0; step < popUp->count() && popUp->currentIndex() < wanted; ++step)
        QTest::keyClick(popUp, Qt::Key_Down);
    return popUp->currentIndex() == wanted;
}

/// One catalogue product as the wizard lists it.
struct CatalogueProductChoice
{
    const char *company;
    qint32 orientation;    // 1 vertical, 2 square, 3 horizontal
    QSizeF size;           // as its label reads, in the catalogue's unit
    const char *albumType; // the album type's name, " - " and its subtype when it has one
    const char *subtype;   // the second subtype; empty when the product has none
};

/// Chooses the product on the catalogue page with the orientation button and the pop-ups, and
/// clicks OK; true once the libraries step is shown.
inline bool chooseCatalogueProduct(NewProjectWindowController &wizard,
                                   const CatalogueProductChoice &product)
{
    AlbumSpecificationsView *view = wizard.albumSpecificationsView();
    QPushButton *orientation = product.orientation == 1   ? view->btnFilterVertical()
                               : product.orientation == 2 ? view->btnFilterSquare()
                                                          : view->btnFilterHorizontal();
    if (!orientation->isEnabled())
        return false;
    if (!orientation->isChecked())
        QTest::mouseClick(orientation, Qt::LeftButton);
    const QString company = QString::fromUtf8(product.company);
    if (view->albumCompanyComboBox()->currentText() != company
        && !chooseWithKeys(view->albumCompanyComboBox(),
                           [&](const QString &text) { return text == company; }))
        return false;
    const auto sizeFits = [&](const QString &label) {
        return AlbumSpecificationsView::sizeFromTitle(label) == product.size;
    };
    if (!sizeFits(view->selectPrintAlbumPopUpButton()->currentText())
        && !chooseWithKeys(view->selectPrintAlbumPopUpButton(), sizeFits))
        return false;
    const QString albumType = QString::fromUtf8(product.albumType);
    if (view->albumNameComboBox()->currentText() != albumType
        && !chooseWithKeys(view->albumNameComboBox(),
                           [&](const QString &text) { return text == albumType; }))
        return false;
    const QString subtype = QString::fromUtf8(product.subtype);
    if (!subtype.isEmpty() && view->albumSubtypeComboBox()->currentText() != subtype
        && !chooseWithKeys(view->albumSubtypeComboBox(),
                           [&](const QString &text) { return text == subtype; }))
        return false;
    QPushButton *ok = wizard.albumSpecificationsOkButton();
    if (!ok->isEnabled())
        return false;
    QTest::mouseClick(ok, Qt::LeftButton);
    return wizard.currentStep() == 2;
}
