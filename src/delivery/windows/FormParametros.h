#pragma once

#include "FormTraduzida.h"
#include "ParametrosRelatorio.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QPushButton;

namespace tavo {

class TDados;

// The report window: the parameters of one report kind (`vtipo`: "1" sales by customer, "2" by
// seller, "3" purchase history, "4" sales identified by CPF/CNPJ) and the report in the
// preview. The statements and datasets are TParametrosRelatorio's.
class TFormParametros : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormParametros(TDados &dados, QWidget *parent = nullptr);
    ~TFormParametros() override;

    QString vtipo; // set by the caller before showing

    QFrame *PnCliente = nullptr;
    QFrame *PnVendedor = nullptr;
    QFrame *PnFornecedor = nullptr;
    QFrame *PnTipo = nullptr;
    QFrame *PnPeriodo = nullptr;
    QFrame *PnSituacao = nullptr;
    QFrame *PnOrdem = nullptr;
    QComboBox *DBLookupComboboxEh2 = nullptr; // customer
    QComboBox *DBLookupComboboxEh3 = nullptr; // seller
    QComboBox *DBLookupComboboxEh1 = nullptr; // supplier
    QComboBox *cbTipo = nullptr;
    QCheckBox *chkPeriodo = nullptr;
    QDateEdit *MaskInicio = nullptr;
    QDateEdit *MaskFim = nullptr;
    QComboBox *cbSituacao = nullptr;
    QComboBox *cbOrdem = nullptr;
    QPushButton *btnImp = nullptr;
    QPushButton *bbSair = nullptr;

    // The controls' choices.
    TFiltroRelatorio Filtro() const;
    // F4: the report of the chosen kind in the preview.
    void GeraRelatorio();
    // The last report shown (for the tests: its filled layout).
    report::Relatorio *relatorio() { return m_relatorio.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Activation: the lookup lists again on "all", the dates on the current month.
    void FormActivate();
    bool teclas(QKeyEvent *event);
    // The layout file, or the built-in layout after telling the user the file is missing.
    std::unique_ptr<report::Relatorio> carregaLayout(const QString &nomeBase);

    TDados &m_dados;
    TParametrosRelatorio m_regras;
    std::unique_ptr<report::Relatorio> m_relatorio;
    QString m_layout; // the layout held: typed text in "Tipo" keeps it
    QTemporaryDir m_padrao;
};

} // namespace tavo
