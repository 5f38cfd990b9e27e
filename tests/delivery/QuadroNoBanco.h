#pragma once

// The main window on a test database: a company, two customers, order 7 (open, ANA) and 8
// (paid, BRUNO), the stock module, and helpers for the terminal, the till, users and the start.
// The window is a FakeFormPrincipal: the windows of the till, payment, riders and fiscal
// side are recorded, not opened, so that the board's own flows can be followed.

#include "FormPrincipal.h"

#include "DMEstoque.h"
#include "FormConfiguracao.h"
#include "ModulosFiscais.h"
#include "FormConsultarVendedor.h"
#include "FormPesquisaPrincipal.h"
#include "FormSelecionarBairro.h"
#include "FormSplash.h"
#include "FormUserPerf.h"
#include "FormPesquisaCliente.h"
#include "FormVendas.h"
#include "frmLoginWindow.h"

#include "ModuloTest.h"
#include "LocalHttpServer.h"
#include "constantes/SituacaoPedido.h"
#include "ini/IniFile.h"
#include "sys/Clock.h"
#include "sys/Machine.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"
#include "usercontrol/UserControl.h"

#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QSignalSpy>
#include <QScreen>
#include <QApplication>
#include <QListWidget>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <QUrl>


namespace tavo::test {

// The main window with the windows it opens in one place each recorded instead of opened: each
// opening is a line of `janelas` ("pagamento 7", "resumo fechando"); the till summary answers
// `podeFecharCaixa`; `aoAbrir` runs inside each opening (a test may change the database there).
class FakeFormPrincipal : public TFormPrincipal
{
public:
    QStringList janelas;
    bool podeFecharCaixa = false;
    std::function<void(const QString &)> aoAbrir;

private:
    void grava(const QString &janela)
    {
        janelas << janela;
        if (aoAbrir)
            aoAbrir(janela);
    }
    void abreTelaPagamento(int codigo) override { grava(QStringLiteral("pagamento %1").arg(codigo)); }
    void abreCaixaJanela() override { grava(QStringLiteral("abertura ") + Dados->tela); }
    bool resumoCaixaJanela(bool fechando) override
    {
        grava(fechando ? QStringLiteral("resumo fechando") : QStringLiteral("resumo"));
        return fechando && podeFecharCaixa;
    }
    void sangriaSuprimentoJanela(const QString &tipo) override { grava(QStringLiteral("movimento ") + tipo); }
    void confirmaMotoboyJanela(int codigo) override { grava(QStringLiteral("motoboy %1").arg(codigo)); }
    void listaMotoboyJanela() override { grava(QStringLiteral("lista motoboy")); }
    void fechamentoMotoboyJanela() override { grava(QStringLiteral("fechamento motoboy")); }
    void parametrosJanela(const QString &tipo) override { grava(QStringLiteral("parametros ") + tipo); }
    void estoqueFiscalJanela() override { grava(QStringLiteral("estoque fiscal")); }
    void reimprimeNFCeJanela() override { grava(QStringLiteral("reimpressao nfce")); }
};

// Takes the URLs the program hands the desktop to open (QDesktopServices::setUrlHandler).
class AbridorDeUrl : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void abre(const QUrl &url) { urls << url; }
};

inline const QDate Hoje(2026, 12, 12);
class FormPrincipalTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        Clock::setFixed(QDateTime(Hoje, QTime(19, 30)));
        Machine::setComputerName(QStringLiteral("CAIXA01"));
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, FANTASIA, RAZAO, CNPJ) VALUES "
                           "(1, 'PIZZARIA DO PORTO', 'PORTO ALIMENTOS LTDA', '12345678000190')"));
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, WHATSAPP) VALUES (1, 'ANA', '91987654321')"));
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, WHATSAPP) VALUES (2, 'BRUNO', '48999990000')"));
        pedido(7, 1, "ANA", SituacaoPedido::Aberto);
        pedido(8, 2, "BRUNO", SituacaoPedido::Pago);
        dados->qryEmpresa.open();
        dados->idUsuario = 5;
        dados->vUsuario = QStringLiteral("MARIA CAIXA");
        dados->vNomeTela = QStringLiteral("Liberado");
        DMEstoque = &estoque;
    }

    void TearDown() override
    {
        DMEstoque = nullptr;
        estado.reset();
        janela.reset();
        delete FormUserPerf;
        delete UserPermis;
        delete UserControl;
        UserControl = nullptr;
        Machine::setComputerName(QString());
        Clock::setFixed(QDateTime());
        ModuloTest::TearDown();
    }

    void pedido(int codigo, int cliente, const char *nome, SituacaoPedido situacao)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, ID_CLIENTE, NOME, SITUACAO, TELA, "
                           "FECHAR_MOTOBOY, TOTAL, FORMA_PAGAMENTO) VALUES (%1, %2, '%3', '%4', "
                           "'DELIVERY', 'A', 10, 'PIX')")
                .arg(codigo).arg(cliente).arg(QLatin1String(nome), Texto(situacao)));
    }

    // What order entry needs: the default customer, BRUNO's taxed address, a menu product.
    void vendaComProduto()
    {
        sql(QStringLiteral("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 1, 1)"));
        sql(QStringLiteral("INSERT INTO ENDERECO (CODIGO, FK_PESSOA, BAIRRO, MUNICIPIO) VALUES (30, 2, 'CENTRO', 'BELÉM')"));
        sql(QStringLiteral("INSERT INTO BAIRRO (CODIGO, NOME, MUNICIPIO, TAXA) VALUES (1, 'CENTRO', 'BELÉM', 5)"));
        sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, EMPRESA, DESCRICAO, ATIVO, RESTAUTANTE, PR_VENDA, QTD_ATUAL) "
                           "VALUES (40, 1, 'PIZZA', 'S', 'S', 10, 100)"));
    }

    void terminal(const char *ehCaixa)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, IP, DELIVERY) "
                           "VALUES ('CAIXA01', '%1', '192.168.0.10', 'SIM')").arg(QLatin1String(ehCaixa)));
    }

    // The till opened `abertura`, counted from Hoje as the database server's day: the board
    // compares with the server's date.
    void caixa(const QDate &abertura)
    {
        sql(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, DATA_ABERTURA, LOTE, SITUACAO, "
                           "ID_USUARIO) VALUES (3, 'CAIXA 01', CURRENT_DATE + %1, 41, 'A', 5)")
                .arg(Hoje.daysTo(abertura)));
    }

    // The gateway answers every state request with `resposta`.
    void gateway(LocalHttpServer &servidor)
    {
        sql(QStringLiteral("DELETE FROM CONFIG"));
        sql(QStringLiteral("INSERT INTO CONFIG (URL_API_EVOLUTION, APIKEY_EVOLUTION) VALUES ('%1', 'k1')")
                .arg(servidor.base()));
        sql(QStringLiteral("INSERT INTO CONFIGURACAO_WHATS (CODIGO, NOME_INSTANCIA) VALUES (1, 'loja')"));
    }

    FakeFormPrincipal &abre()
    {
        janela = std::make_unique<FakeFormPrincipal>();
        estado = std::make_unique<QSignalSpy>(janela.get(), &TFormPrincipal::estadoWhatsAppMostrado);
        janela->FormCreate();
        return *janela;
    }

    // The gateway's answer on the status bar (it comes from the event loop).
    bool esperaEstado() { return !estado->isEmpty() || estado->wait(10000); }

    // As the window is shown: the terminal and till check, then the gateway's state.
    FakeFormPrincipal &mostra()
    {
        FakeFormPrincipal &w = abre();
        w.FormShow();
        return w;
    }

    // A user of this program and his own rights.
    int usuario(const char *login, const char *senha, const QStringList &direitos)
    {
        usercontrol::TUserControl uc(dados->Conexao);
        usercontrol::UCUser u;
        u.Login = u.Name = QLatin1String(login);
        const int id = uc.AddUser(u, QLatin1String(senha));
        for (const QString &d : direitos)
            uc.AddRight(id, d);
        return id;
    }

    // The start as the program runs it: splash, login (counted), then the board on show.
    FakeFormPrincipal &entra(const char *login, const char *senha)
    {
        dialogos.onWindow(QStringLiteral("FormSplash"), [](QDialog &d) { d.accept(); });
        dialogos.onWindow(QStringLiteral("frmLoginWindow"), [this, login, senha](QDialog &d) {
            ++logins;
            auto &janelaLogin = static_cast<TfrmLoginWindow &>(d);
            janelaLogin.EditUsuario->setCurrentText(QLatin1String(login));
            QTest::keyClicks(janelaLogin.EditSenha, QLatin1String(senha));
            QTest::keyClick(janelaLogin.EditSenha, Qt::Key_Return);
        });
        FakeFormPrincipal &w = abre();
        EXPECT_TRUE(w.Entra());
        w.FormShow();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    // The centre of a card's icon, in the card list's viewport.
    static QPoint icone(const TFormPrincipal &w, int linha, TCartaoPedido::Icone i)
    {
        const QListView *lista = w.ControlListPedidos;
        return TCartaoPedido::RetanguloIcone(lista->visualRect(lista->model()->index(linha, 0)), i).center();
    }

    bool vendaLigada(const TFormPrincipal &w) const
    {
        bool todos = w.BtnNovaVenda->isEnabled();
        for (const QAction *a : {w.mniNovaVenda, w.mniFecharVenda, w.mniCancelarVenda, w.mniResumoCaixa,
                                 w.mniRetiradaCaixa, w.mniSuprimentoCaixa})
            todos = todos && a->isEnabled();
        return todos;
    }

    ui::FakeDialogs dialogos;
    TDMEstoque estoque;
    std::unique_ptr<FakeFormPrincipal> janela;
    int logins = 0;
    std::unique_ptr<QSignalSpy> estado;
};

} // namespace tavo::test
