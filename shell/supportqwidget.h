#pragma once

#include <QWidget>

class QLabel;

// The "Help" page of the preferences window: an invitation to get in touch,
// the contact lines and the contact-code picture.
class SupportQWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SupportQWidget(QWidget *parent);

    void updateLayout();
    void applySkin();

    QLabel *headingLabel;
    QLabel *contactLabel;
    QLabel *pictureLabel;
};
