#pragma once

#include "FormTraduzida.h"
#include "RelatorioEstoqueFiscal.h"

#include <memory>

class QComboBox;
class QPushButton;

namespace tavo {

class TDados;

// "Parâmetros - Estoque Fiscal": the product (by reference, code or description, kept in step),
// the balance wanted and the kind, and F4 the fiscal stock report in the preview. The
// statements and datasets are TRelatorioEstoqueFiscal's.
class TFormParametroEstoqueFiscal : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormParametroEstoqueFiscal(TDados &dados, QWidget *parent = nullptr);
    ~TFormParametroEstoqueFiscal() override;

    QComboBox *cbRef = nullptr;
    QComboBox *cbCodigo = nullptr;
    QComboBox *cbProduto = nullptr;
    QComboBox *cbOpcao = nullptr;
    QComboBox *cbTipo = nullptr;
    QPushButton *btnImp = nullptr;
    QPushButton *bbSair = nullptr;

    TFiltroEstoqueFiscal Filtro() const;
    // F4: the chosen kind in the preview; a missing layout is told.
    void btnImpClick();
    // The last report shown (for the tests: its filled layout).
    report::Relatorio *relatorio() { return m_relatorio.get(); }

private:
    void FormCreate();
    // The code chosen in one list shown by the others.
    void cbCodigoExit();
    void cbRefExit();
    void cbProdutoExit();
    void mostraProduto(int codigo, QComboBox *origem);

    TDados &m_dados;
    TRelatorioEstoqueFiscal m_regras;
    std::unique_ptr<report::Relatorio> m_relatorio;
};

} // namespace tavo
