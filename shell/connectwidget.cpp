/*
 * Proxy settings page that keeps four stored keys in step with its fields. Each user edit goes
 * through storeWhenComplete, which checks the fields with ProxyAddress::fromParts and either
 * writes every key and rebuilds the main window's proxy, or shows the reason in problemLabel and
 * leaves the store unchanged. A non-empty problemLabel therefore marks an edit that has not been
 * saved, and applySkin relies on that to keep or drop the typed values.
 */
#include "shell/connectwidget.h"

#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "widgets/skincolormanager.h"
#include "shell/settingstyles.h"
#include "shell/tubemainwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {
// These key spellings are what the store already holds; renaming one would leave saved proxy
// values unread.
const char *const kEnabledKey = "Proxy_enabled";
const char *const kProtocolKey = "Proxy_protocal";
const char *const kServerKey = "Proxy_server";
const char *const kPortKey = "Proxy_port";

void rebuildProgramProxy()
{
    // Without a main window nothing is rebuilt; the stored values apply the next time the main
    // window reads them.
    if (TuBeMainWidget *main = getMainWidget())
        main->getProxyFromSettings();
}
}

ConnectWidget::ConnectWidget(QWidget *parent)
    : QWidget(parent)
    , enabledCheckBox(new QCheckBox(this))
    , noteLabel(new QLabel(this))
    , protocalComboBox(new QComboBox(this))
    , serverLineEdit(new QLineEdit(this))
    , portLineEdit(new QLineEdit(this))
    , problemLabel(new QLabel(this))
{
    setUpSettingCombo(protocalComboBox, this);
    // activated and textEdited fire only for the user's own changes, so setText and
    // setCurrentIndex in loadStoredValues never store anything; stateChanged does fire for
    // setChecked.
    connect(protocalComboBox, SIGNAL(activated(int)), this, SLOT(protocalComboBox_currentIndexChanged_slots()));
    connect(enabledCheckBox, SIGNAL(stateChanged(int)), this, SLOT(enabledCheckBox_slots()));
    connect(serverLineEdit, SIGNAL(textEdited(QString)), this, SLOT(serverLineEdit_textChanged_slots(QString)));
    connect(portLineEdit, SIGNAL(textEdited(QString)), this, SLOT(portLineEdit_textChanged_slots(QString)));
}

void ConnectWidget::updateLayout()
{
    const float s = uiScaleFactor;
    const int w = width();
    // Positions are unscaled pixels multiplied by uiScaleFactor; the two labels keep 80 scaled
    // pixels clear of the page's right edge.
    enabledCheckBox->setGeometry(int(50 * s), int(20 * s), int(200 * s), int(30 * s));
    noteLabel->setGeometry(int(50 * s), int(50 * s), w - int(80 * s), int(50 * s));
    protocalComboBox->setGeometry(int(50 * s), int(140 * s), int(120 * s), int(30 * s));
    serverLineEdit->setGeometry(int(50 * s), int(180 * s), int(240 * s), int(30 * s));
    portLineEdit->setGeometry(int(50 * s), int(220 * s), int(240 * s), int(30 * s));
    problemLabel->setGeometry(int(50 * s), int(260 * s), w - int(80 * s), int(50 * s));
}

void ConnectWidget::applySkin()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    skinSettingCheckBox(enabledCheckBox, tr("Enabled proxy."));

    noteLabel->setStyleSheet(settingLabelStyleSheet(QStringLiteral("txtcolor_main3")));
    noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    noteLabel->setText(
        tr("Use a proxy server for this connection (These settings will not apply to other connections.)"));
    noteLabel->setWordWrap(true);

    protocalComboBox->setStyleSheet(settingComboStyleSheet());
    const QString fieldStyle = QStringLiteral("QLineEdit{ color: %1;border: 1px solid %2;font-size:%3px;"
                                              "background-color: %4;}")
                                   .arg(skin->getColor(QStringLiteral("txtcolor_main2")),
                                        skin->getColor(QStringLiteral("linecolor_select")))
                                   .arg(int(12 * uiScaleFactor))
                                   .arg(skin->getColor(QStringLiteral("rightbgcolor")));
    serverLineEdit->setStyleSheet(fieldStyle);
    portLineEdit->setStyleSheet(fieldStyle);
    serverLineEdit->setPlaceholderText(tr("Server"));
    portLineEdit->setPlaceholderText(tr("Port"));

    // Failure texts keep the program's one fixed warning colour.
    problemLabel->setStyleSheet(
        QStringLiteral("QLabel{font-size:%1px;color:#FF6000;}").arg(int(12 * uiScaleFactor)));
    problemLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    problemLabel->setWordWrap(true);

    // Taken before the list is refilled, so the user's unsaved choice can be put back afterwards.
    const int typedProtocol = protocalComboBox->currentIndex();
    fillSettingCombo(protocalComboBox, {tr("SOCKS5"), tr("HTTPS"), tr("HTTP")});
    // A language or skin change keeps an unsaved edit and says its problem
    // again in the new language.
    if (problemLabel->text().isEmpty()) {
        loadStoredValues();
    } else {
        // The problem text is written again by storeWhenComplete, so it appears in the new
        // language.
        protocalComboBox->setCurrentIndex(typedProtocol);
        storeWhenComplete();
    }
    rebuildProgramProxy();
}

void ConnectWidget::loadStoredValues()
{
    serverLineEdit->setText(getSettingValue(QLatin1String(kServerKey)));
    portLineEdit->setText(getSettingValue(QLatin1String(kPortKey)));
    protocalComboBox->setCurrentIndex(
        std::clamp(getSettingValue(QLatin1String(kProtocolKey), QStringLiteral("0")).toInt(), 0, 2));
    problemLabel->clear();

    // Only "1" means enabled; a missing key uses the default "0".
    const bool enabled = getSettingValue(QLatin1String(kEnabledKey), QStringLiteral("0")) == QLatin1String("1");
    setFieldsEnabled(enabled);
    // Checked last, and setChecked emits stateChanged only when the state changes. Turning the box
    // on re-stores the loaded values through storeWhenComplete, or shows a problem if they do not
    // form an address; turning it off writes "0" and rebuilds the proxy.
    enabledCheckBox->setChecked(enabled);
}

void ConnectWidget::setFieldsEnabled(bool enabled)
{
    protocalComboBox->setEnabled(enabled);
    serverLineEdit->setEnabled(enabled);
    portLineEdit->setEnabled(enabled);
}

void ConnectWidget::protocalComboBox_currentIndexChanged_slots()
{
    storeWhenComplete();
}

void ConnectWidget::enabledCheckBox_slots()
{
    const bool enabled = enabledCheckBox->isChecked();
    setFieldsEnabled(enabled);
    if (enabled) {
        storeWhenComplete();
        return;
    }
    // Switching off clears any pending problem and writes only the flag. The stored protocol,
    // server and port stay, so switching on again with valid fields uses them.
    problemLabel->clear();
    setSettingValue(QLatin1String(kEnabledKey), QStringLiteral("0"));
    rebuildProgramProxy();
}

void ConnectWidget::serverLineEdit_textChanged_slots(QString)
{
    storeWhenComplete();
}

void ConnectWidget::portLineEdit_textChanged_slots(QString)
{
    storeWhenComplete();
}

void ConnectWidget::storeWhenComplete()
{
    const ProxyAddress address = ProxyAddress::fromParts(protocalComboBox->currentIndex(), serverLineEdit->text(),
                                                         portLineEdit->text());
    // The store keeps the last good address, so the proxy in use does not change while the user is
    // typing.
    if (!address.isValid()) {
        showProblem(address.problem);
        return;
    }
    problemLabel->clear();
    // Every part is written before the rebuild, so the main window reads the complete new address
    // and the enabled flag together.
    setSettingValue(QLatin1String(kProtocolKey), QString::number(protocalComboBox->currentIndex()));
    setSettingValue(QLatin1String(kServerKey), serverLineEdit->text());
    setSettingValue(QLatin1String(kPortKey), portLineEdit->text());
    setSettingValue(QLatin1String(kEnabledKey), QStringLiteral("1"));
    rebuildProgramProxy();
}

void ConnectWidget::showProblem(ProxyAddress::Problem problem)
{
    QString reason;
    // Each problem maps to its own sentence; NoProblem leaves the reason empty, and only the
    // sentence about saving is shown.
    switch (problem) {
    case ProxyAddress::UnknownProtocol:
        reason = tr("Choose the proxy protocol from the list.");
        break;
    case ProxyAddress::MissingServer:
        reason = tr("Enter the proxy server's host name or address.");
        break;
    case ProxyAddress::ServerHasScheme:
        reason = tr("Enter the server without \"://\"; the protocol comes from the list above.");
        break;
    case ProxyAddress::BadServer:
        reason = tr("The server must be a host name or address, optionally preceded by user:password@.");
        break;
    case ProxyAddress::MissingPort:
        reason = tr("Enter the proxy port.");
        break;
    case ProxyAddress::PortNotNumber:
        reason = tr("The port must be a number.");
        break;
    case ProxyAddress::PortOutOfRange:
        reason = tr("The port must be between 1 and 65535.");
        break;
    case ProxyAddress::NoProblem:
        break;
    }
    // One text with the reason in it, so that a translation can join them its own way.
    problemLabel->setText(tr("%1 The proxy is not saved until this is corrected.").arg(reason));
}
