#pragma once
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class AlbumSpecifications;
class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;

/// What the catalogue page tells the wizard.
class AlbumSpecificationsProtocol
{
public:
    virtual ~AlbumSpecificationsProtocol() = default;
    virtual void selectedAlbumSpecification(bool selected) = 0;
    virtual void backAlbumSpecification() = 0;
    /// The orientation changed.
    virtual void albumFormatUpdated() = 0;
};

/// The wizard's page for a catalogue product: orientation, album company, size, album type and
/// subtype, each choice refilling the levels below it and ending in the product's album
/// specification. The last choice is kept in the settings and restored the next time; a newer
/// catalogue installed meanwhile refills the companies. Main thread.
class AlbumSpecificationsView final : public QWidget
{
    Q_OBJECT
public:
    /// Whether template libraries of a page orientation (1 vertical, 2 square, 3 horizontal)
    /// are installed; the shared template manager's answer unless a test sets one.
    using LibraryCheck = std::function<bool(qint32 orientation)>;

    explicit AlbumSpecificationsView(QWidget *parent = nullptr);

    AlbumSpecifications *albumSpecifications() const { return m_albumSpecifications; }
    void setAlbumSpecifications(AlbumSpecifications *catalogue)
    {
        m_albumSpecifications = catalogue;
    }
    void setLibraryCheck(LibraryCheck check) { m_libraryCheck = std::move(check); }
    AlbumSpecificationsProtocol *delegate() const { return m_delegate; }
    void setDelegate(AlbumSpecificationsProtocol *delegate) { m_delegate = delegate; } // not owned
    /// The page's OK button (not owned): enabled only while real album types are offered.
    void setOkButton(QAbstractButton *button) { m_okButton = button; }

    void customInit();
    void restoreAlbumCompany();
    void checkForNewDataBaseVersion();
    void updatePrintPopupButton();
    void updateButtons();
    void updateAlbumType();
    void updateAlbumSubtype();
    void storeAlbumCompany();

    // Control actions
    void albumCompanyPressed();
    void selectPrintAlbumSizePopUpButtonPressed();
    void albumNamePressed();
    void albumSubtypePressed();
    /// 1 vertical, 2 square, 3 horizontal.
    void filtrateLibrariesPressed(qint32 orientation);

    QVariantMap detailSpecification() const { return m_detailSpecification; }
    QString selectedCompany() const { return m_selectedCompany; }
    QString selectedName() const { return m_selectedName; }
    QSizeF specificationSize() const { return m_specificationSize; }
    QString usedAlbumVersion() const { return m_usedAlbumVersion; }
    /// "v", "s", "h" of the first button on, empty when none is.
    QString getAlbumOrientationStringForSelectedButton() const;
    /// The two numbers of a size title ("12x8" gives 12 by 8); zero for anything else.
    static QSizeF sizeFromTitle(const QString &title);

    QPushButton *btnFilterVertical() const { return m_btnFilterVertical; }
    QPushButton *btnFilterSquare() const { return m_btnFilterSquare; }
    QPushButton *btnFilterHorizontal() const { return m_btnFilterHorizontal; }
    QComboBox *albumCompanyComboBox() const { return m_albumCompanyComboBox; }
    QComboBox *selectPrintAlbumPopUpButton() const { return m_selectPrintAlbumPopUpButton; }
    QComboBox *albumNameComboBox() const { return m_albumNameComboBox; }
    QComboBox *albumSubtypeComboBox() const { return m_albumSubtypeComboBox; }
    QLabel *albumSubtypeTextField() const { return m_albumSubtypeTextField; }

private:
    QPushButton *filterButton(qint32 orientation) const;
    bool hasLibraries(qint32 orientation) const;
    void addPlaceholder(QComboBox *popUp);
    void setDetailSpecificationForSubtype(const QString &subtype);
    void fillCompanies(const QString &preferred);

    AlbumSpecifications *m_albumSpecifications = nullptr; // not owned
    AlbumSpecificationsProtocol *m_delegate = nullptr;
    QAbstractButton *m_okButton = nullptr;
    LibraryCheck m_libraryCheck;
    QPushButton *m_btnFilterVertical = nullptr;
    QPushButton *m_btnFilterSquare = nullptr;
    QPushButton *m_btnFilterHorizontal = nullptr;
    QComboBox *m_albumCompanyComboBox = nullptr;
    QComboBox *m_selectPrintAlbumPopUpButton = nullptr;
    QComboBox *m_albumNameComboBox = nullptr;
    QComboBox *m_albumSubtypeComboBox = nullptr;
    QLabel *m_albumSubtypeTextField = nullptr;
    QString m_selectedCompany;
    QString m_selectedName;
    QSizeF m_specificationSize;
    QVariantMap m_detailSpecification;
    QString m_usedAlbumVersion;
    bool m_shouldStoreAlbumCompany = false;
};
