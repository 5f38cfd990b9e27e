#pragma once

#include "db/Connection.h"
#include "db/Query.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace tavo {

class IniFile;

// The program's main data module: the one database connection, the shared queries, and the
// state of the session (user, terminal, till, supervisor result). One instance, `Dados`,
// created first and alive until the program ends; every window and module works through it.
class TDados : public QObject
{
    Q_OBJECT

public:
    explicit TDados(const QString &programDir, QObject *parent = nullptr);
    ~TDados() override;

    // Creation: connects from Config.ini [BD], then opens the company and settings rows.
    // False when the connection failed (the message was shown; start-up stops).
    bool DataModuleCreate();

    // Config.ini [BD] as the program reads it.
    static db::ConnectionParams connectionParams(const IniFile &ini);

    const QString &programDir() const { return m_programDir; }
    QString configPath() const;

    // ---- connection and shared queries --------------------------------------------------
    db::Connection Conexao;
    db::Query qryEmpresa{Conexao};
    db::Query qryParametro{Conexao};
    db::Query qryConfig{Conexao};
    db::Query qryTerminal{Conexao};
    db::Query qryConsulta{Conexao};
    db::Query qryExecute{Conexao};
    db::Query qryUpdate{Conexao};
    db::Query qryNumerador{Conexao};
    db::Query qryCaixa{Conexao};
    db::Query qryTransf{Conexao};
    db::Query qryCC{Conexao};
    db::Query qryPessoas{Conexao};
    db::Query qryNFCE_M{Conexao};
    db::Query QRYNFCE_D{Conexao};
    db::Query qryVdd{Conexao};
    db::Query qryVendedor{Conexao};
    db::Query qryClientes{Conexao};
    db::Query qryCidade{Conexao};
    db::Query qryPesqEmp{Conexao};
    db::Query qryMesas{Conexao};
    db::Query qryTradutor{Conexao};
    db::Query qryIdiomas{Conexao};
    db::Query qryTelas{Conexao};
    db::Query QueryWhatsApp{Conexao};
    db::Query qryBuscaIcms{Conexao};
    db::Query qryCompra{Conexao};
    db::Query qrySped{Conexao};

    // ---- session state ------------------------------------------------------------------
    QString nometerminal;
    QString FTIpoPDV;          // "DELIVERY", "RESTAURANTE" or "PDV"
    bool TerminalCaixa = false;
    QString vNomeTela;         // login outcome: "Liberado" or "Cancelar"
    int idUsuario = 0;
    QString vUsuario;
    int idCaixa = 0;
    int Lote = 0;
    QString vConta;
    QString tela;              // "PDV" while the till window is opened from the board
    bool vAutorizar = false;
    bool eSupervisor = false;
    bool vRetaguarda = false;
    bool vPodeFecharCaixa = false;
    bool vMudouEstoque = false;
    bool vEnviarSefa = false;
    QPointer<QWidget> vForm;
    QString aMenu;
    int idEmpresa = 0;

    // ---- computer and program -----------------------------------------------------------
    QString Getcomputer() const;
    void AbreTerminal();
    void ChecaPDV();
    QString GetMacAddress(const QString &FDrive) const;
    static QString GetBuildInfo(const QString &Prog);
    static QString VersaoAplicativo(const QString &Prog);

    // ---- key numbering, shared lookups and ledger (DadosFinanceiro.cpp) -----------------
    // ---- end key numbering, shared lookups and ledger

    // ---- record defaults and dataset events (DadosEventos.cpp) --------------------------
    // ---- end record defaults and dataset events

    // ---- text cipher and e-mail settings (Criptografia.cpp) -----------------------------
    // ---- end text cipher and e-mail settings

    // ---- back-office routines (DadosRetaguarda.cpp) -------------------------------------
    // ---- end back-office routines

private:
    void prepareSharedQueries();
    void openSettingsRows();
    // What other parts of the module do once the company and settings rows are open
    // (the e-mail settings); defined beside them.
    void afterSettingsRowsOpened();

    QString m_programDir;
};

// The one instance, created first at start-up.
extern TDados *Dados;

} // namespace tavo
