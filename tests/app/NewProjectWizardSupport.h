#pragma once
// The new-project wizard as a user walks it.
#include <app/AlbumSpecificationsView.h>
#include <app/NewProjectWindowController.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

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
