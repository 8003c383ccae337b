#pragma once

#include "services/proxyaddress.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The "Proxy" page: switches the program's own proxy on or off and takes its
// protocol, server and port. A complete address is stored at once and the
// main window rebuilds its proxy from the store; an incomplete one is
// refused on the page with the reason, and the store keeps the last good one.
class ConnectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectWidget(QWidget *parent);

    void updateLayout();
    // Texts and sheets; an edit still being corrected stays as typed.
    void applySkin();
    // Shows what is stored and in use, dropping an edit still being
    // corrected: the preferences window does this each time it is opened.
    void loadStoredValues();

    QCheckBox *enabledCheckBox;
    QLabel *noteLabel;
    QComboBox *protocalComboBox;
    QLineEdit *serverLineEdit;
    QLineEdit *portLineEdit;
    QLabel *problemLabel;

public slots:
    void protocalComboBox_currentIndexChanged_slots();
    void enabledCheckBox_slots();
    void serverLineEdit_textChanged_slots(QString str);
    void portLineEdit_textChanged_slots(QString str);

private:
    void setFieldsEnabled(bool enabled);
    // Stores the page's proxy when it forms a whole address, else says why not.
    void storeWhenComplete();
    void showProblem(ProxyAddress::Problem problem);
};
