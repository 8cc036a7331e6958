#pragma once
#include "NewLibraryOrientationView.h"

#include <ui/controls/CustomButton.h>

#include <QObject>

#include <memory>

class AddLibraryWindowController;
class CustomRadioButton;
class QLineEdit;
class TemplateLibrary;

class AddLibraryWindowControllerDelegate
{
public:
    virtual ~AddLibraryWindowControllerDelegate() = default;
    virtual void addLibraryWindowShouldEndWithOK(AddLibraryWindowController *dialog) = 0;
    virtual void addLibraryWindowShouldEndWithCancel(AddLibraryWindowController *dialog) = 0;
};

/// The dialog in which a user defines a new template library of their own: a name and a kind,
/// either a tablet library with a fixed page size or a print library with a page orientation
/// and size. OK checks the input, fills `library()` and hands the dialog to the delegate, which
/// makes the library's files. It opens with the tablet kind chosen. Main thread only.
class AddLibraryWindowController final : public QObject,
                                         public CustomButtonDelegate,
                                         public NewLibraryOrientationViewDelegate
{
    Q_OBJECT
public:
    static constexpr float kTabletPageWidth = 512;
    static constexpr float kTabletPageHeight = 768;

    explicit AddLibraryWindowController(QObject *parent = nullptr);
    ~AddLibraryWindowController() override;

    QWidget *window();

    AddLibraryWindowControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(AddLibraryWindowControllerDelegate *delegate)
    {
        m_delegate = delegate;
    } // not owned
    /// The library being defined: none until OK succeeds, or the caller's one to fill.
    std::shared_ptr<TemplateLibrary> library() const { return m_library; }
    void setLibrary(std::shared_ptr<TemplateLibrary> library) { m_library = std::move(library); }

    /// Checks the input (an alert names the first fault) and fills the library.
    bool updateLibrary();
    void onBtnOK();
    void onBtnCancel();
    void onBtnOrientationIPad();
    void onBtnOrientationPrint();
    void onBtnPageVertical();
    void onBtnPageSquare();
    void onBtnPageHorizontal();
    void customButtonDidClick(CustomButton *button) override;
    void newLibraryOrientationViewDidClick(NewLibraryOrientationView *view) override;

    CustomButton *btnOK() const { return m_btnOK; }
    CustomButton *btnCancel() const { return m_btnCancel; }
    QLineEdit *txtNewName() const { return m_txtNewName; }
    NewLibraryOrientationView *ipadView() const { return m_ipadView; }
    NewLibraryOrientationView *printView() const { return m_printView; }
    CustomRadioButton *btnOrientationIPad() const { return m_btnOrientationIPad; }
    CustomRadioButton *btnOrientationPrint() const { return m_btnOrientationPrint; }
    CustomRadioButton *btnPageVertical() const { return m_btnPageVertical; }
    CustomRadioButton *btnPageSquare() const { return m_btnPageSquare; }
    CustomRadioButton *btnPageHorizontal() const { return m_btnPageHorizontal; }
    QLineEdit *txtPrintWidth() const { return m_txtPrintWidth; }
    QLineEdit *txtPrintHeight() const { return m_txtPrintHeight; }

private:
    void windowDidLoad();
    void customInit();
    bool refuse(const QString &message);

    AddLibraryWindowControllerDelegate *m_delegate = nullptr;
    std::shared_ptr<TemplateLibrary> m_library;
    std::unique_ptr<QWidget> m_window;
    CustomButton *m_btnOK = nullptr;
    CustomButton *m_btnCancel = nullptr;
    QLineEdit *m_txtNewName = nullptr;
    NewLibraryOrientationView *m_ipadView = nullptr;
    CustomRadioButton *m_btnOrientationIPad = nullptr;
    NewLibraryOrientationView *m_printView = nullptr;
    CustomRadioButton *m_btnOrientationPrint = nullptr;
    CustomRadioButton *m_btnPageVertical = nullptr;
    CustomRadioButton *m_btnPageSquare = nullptr;
    CustomRadioButton *m_btnPageHorizontal = nullptr;
    QLineEdit *m_txtPrintWidth = nullptr;
    QLineEdit *m_txtPrintHeight = nullptr;
};
