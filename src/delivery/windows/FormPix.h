#pragma once

#include "Pix.h"

#include <QDialog>
#include <QImage>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tavo {

// The QR code of `dados` (its bytes in 8-bit mode where they are not digits or capitals, error
// correction M) with a quiet zone of 4 modules: one pixel per module, black when dark, white
// when light, so the image is (modules + 8) pixels square. A null image when the data does not
// fit a QR code.
QImage ImagemQRCode(const QByteArray &dados);

// The Pix charge on screen: the amount, the QR code of the payload and the receiver. Only F5 or
// the button confirms; the close box leaves it unconfirmed; Esc does nothing.
class TFormPix : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPix(QWidget *parent = nullptr);

    QLabel *pnl_valor = nullptr;
    QLabel *ImageQR = nullptr;
    QLineEdit *EditTexto = nullptr;  // hidden: the payload
    QGroupBox *GroupBox1 = nullptr;
    QLabel *LabelNome = nullptr;
    QLabel *LabelBanco = nullptr;
    QPushButton *btnConcluir = nullptr;
    QAction *ActionConcluir = nullptr;
    QAction *ActionFechar = nullptr;

    // 1 when the charge was confirmed, 0 otherwise.
    int vTipoFecharPrazo = 0;
    // The QR code of EditTexto's text as GeraQRCode made it, one pixel per module.
    QImage ImagemQR;

    // Encodes EditTexto's text (its ISO-8859-1 bytes) and shows it, each module the same whole
    // number of screen pixels (the most that fit, again when the window shows), never smoothed;
    // false (and nothing shown) when it cannot.
    bool GeraQRCode();
    // F5 or the button: confirmed, and the window closes.
    void ActionConcluirExecute();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void desenhaQR();
};

// Shows the Pix charge of `valor` for order `idVenda` (its QR code, amount and receiver) and
// waits for the attendant: true when the payment was confirmed (F5 or the button), false when
// the window was closed. `payload` receives the text the QR code carries. A charge that cannot
// be made (ConfereCobrancaPix) is refused with its message before any window, and gives false.
bool CobraPix(QWidget *pai, const TConfiguraPix &pix, int idVenda, Currency valor, QString &payload);

} // namespace tavo
