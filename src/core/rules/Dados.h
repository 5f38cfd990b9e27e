#pragma once

#include "constantes/TipoPagamento.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace tavo {

class IHttpClient;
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
    // False when the connection failed or the database is not the program's (the message was
    // shown, with the cause; start-up stops).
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
    // filtra "N": the next key of Tabela from its generator (db::nextKey). filtra "S": the
    // gapless number among the rows whose column `where` equals Valor (a number, or a text in
    // quotes), largest plus one (db::nextNumber). Names that are not plain identifiers, and
    // any other filtra, are refused.
    int Numerador(const QString &Tabela, const QString &Campo = QStringLiteral("CODIGO"),
                  const QString &filtra = QStringLiteral("N"), const QString &where = QString(),
                  const QString &Valor = QString());
    // CODIGO of the first form of payment of that kind; 0 when there is none.
    int buscafpg(TipoPagamento tipo);
    // True when the sale has a numbered NFC-e that is neither created ('G') nor open ('O').
    bool checanfce(int codigo);
    // That NFC-e's NUMERO (0 when there is none), for the messages that name it.
    int NumeroNFCeGerada(int codigo);
    int BuscaCodigoIbge(const QString &cidade, const QString &uf);
    // Interstate rate from UFOrigem to UFDestino (PI and TO read P_I and T_O); `tipo` unused.
    Currency BuscaIcms(const QString &tipo, const QString &UFOrigem, const QString &UFDestino);
    // " dd/mm/yyyy 12,50" for each receivable of the sale, whatever the machine's locale.
    QString GetParcelas(int codigo);
    // Undoes the money side of a cancelled sale in one transaction (see DadosFinanceiro.cpp).
    void EstornaFinanceiro(int codigo);
    // Cancels the remittance Arquivo (its UUID) and deletes the file Caminho when it lies
    // inside the configured remittance folder, once the outermost transaction commits.
    void DeletaRemessa(const QString &Caminho, const QString &Arquivo);
    void InsereCaixa(int Empresa, int IDCR, int FKPLANO, int FKCONTA, int ID_USUARIO,
                     const QString &TIPO_MOVIMENTO, int FPG, const QString &DOC,
                     const QString &HISTORICO, int TRANSFERENCIA, const QString &ECARTAO,
                     Currency ENTRADA);
    void EstornaEstoque(int codigo, Currency QtdAtual, Currency QtdFiscal, quint16 op);
    // `sql` is the program's own statement; its first parameter takes the value.
    int buscacodigoPessoa(const QString &sql, const QString &referencia);
    int buscacodigoProduto(const QString &sql, const QString &parametro);
    void limpaFlagCR(int codigo);
    void limpaFlagCP(int codigo);
    // Ledger events: a new row's date, and the mirror row of a transfer.
    void qryCaixaNewRecord(db::Query &DataSet);
    void qryCaixaAfterPost(db::Query &DataSet);

private:
    void ligaCaixa();
    void lancaEspelho(db::Query &origem);
    void cancelaRemessa(const QString &uuid);
    // Removes the file after the outermost commit, when it lies in a remittance folder.
    void apagaArquivoRemessa(const QString &caminho);

public:
    // ---- end key numbering, shared lookups and ledger

    // ---- record defaults and dataset events (DadosEventos.cpp) --------------------------
    db::Query qryGrupo{Conexao};
    db::Query qryUnidade{Conexao};
    db::Query qryFornecedor{Conexao};
    db::Query qryProdutos{Conexao};
    db::Query qryProd{Conexao};
    db::Query qryItensO{Conexao};
    db::Query qryEntregador{Conexao};
    db::Query qryPlano{Conexao};
    db::Query qryCR{Conexao};
    db::Query qryCRRecebimento{Conexao};
    db::Query qryCP{Conexao};
    db::Query qryCPPagamento{Conexao};  // the back office's table, not in this database
    db::Query qryFPG{Conexao};
    db::Query qryTransp{Conexao};
    db::Query qryMotorista{Conexao};
    db::Query qryFichaCliente{Conexao};
    db::Query qryVersao{Conexao};
    db::Query qryEtiqueta{Conexao};
    db::Query qryEtq_Campos{Conexao};
    db::Query qryEtq_impressao{Conexao};
    db::Query qryContas{Conexao};
    db::Query qryOrcamento{Conexao};
    db::Query qryVeiculos_Reboque{Conexao};
    db::Query qryVeiculos_cavalo{Conexao};  // the back office's table, not in this database
    db::Query qrySped_Config{Conexao};

private:
    // Hangs the keys, defaults, commits and display columns on the datasets.
    void ligaEventos();
    // What EMAILSENHA held when the settings row was read for editing.
    db::Value m_emailSenhaLida;
    // The new customer's REFERENCIA was taken from its key before the post.
    bool m_referenciaDaChave = false;

public:
    // ---- end record defaults and dataset events

    // ---- text cipher and e-mail settings (Criptografia.cpp) -----------------------------
    // A cipher text that cannot be read, or a text the cipher cannot hold.
    struct ECrypt : std::runtime_error { using std::runtime_error::runtime_error; };
    // Reversible obfuscation of stored settings (not protection): Action "C" enciphers, "D"
    // deciphers, anything else gives "". Throws ECrypt as described above.
    static QString Crypt(const QString &Action, const QString &Src);
    // ---- end text cipher and e-mail settings

    // ---- back-office routines (DadosRetaguarda.cpp) -------------------------------------
    // One PRODUTO row by CODIGO (:cod), for price adjustments.
    db::Query qryProduto{Conexao};
    // Set by Conectado: true when the computer has a working network link.
    bool IsGlobalOffline = false;

    bool BuscaPlanoConta(int codigo);
    void LimpaCaixa(int codigo);
    Currency BuscaTaxaCartao(int id);
    // Cut toward zero to 1, 3 or 4 decimals for those casas, to 2 for any other.
    static Currency Truncar(Currency Valor, int casas);
    static QString FormataCPFCNPJ(const QString &Valor);
    static bool EhNumero(const QString &S);
    QString PegaNomePessoa(int id);
    // Stamps today as the product's price date; returns no date, as it always did.
    QDate AlteraDataPreco(int codigo);
    void CriaPastas() const;
    static QString Spaces(int C);
    // Lado true pads on the left (right-aligned text), false on the right.
    static QString Alinha(const QString &Texto, int Total, bool Lado);
    void estornaserial(int idSerial);
    int BuscaIntervalo(const QString &tipo);
    QString buscaemailPessoa(int codigo);
    // The largest number used in the series, not the next one.
    int GeraNumeroNFe(int empresa, int idserie);
    QString BuscaDescricaoProduto(int codigo);
    QString BuscaDescricaoProdutoBarra(const QString &codigo);
    // Runs the program with its arguments (no shell) and waits, keeping the windows alive;
    // the exit code. Throws when the program cannot be started.
    static unsigned ExecuteAndWaitEx(const QString &CommandLine);
    static int DiasAtraso(const QDate &DataVencimento, const QDate &DataAtual, int Carencia);
    // Interest of the current qryCR row up to today, by the company's daily rate and grace.
    Currency CalculaJuros();
    void Conectado();
    // Applies the named look when it is one of ours and its style sheet is carried beside the
    // program ("Estilos/<name>.qss"); otherwise the default look, "Windows". The look applied.
    QString ConfiguraEstilo(const QString &Estilo);
    int RetornoNumeroBoleto();
    void UpdateTipoBoleto(int codigo);
    // Fills empty names and descriptions of "compra", "orcamento", "os" or "nfe" rows.
    void AjustaCamposNovos(const QString &aTela);
    static void BloqueiaCliente() {}
    void LimpaTEF(const QString &NSU);
    // New cost and sale prices, all or nothing; an error is passed on after the rollback.
    void AjustaPreco(int produto, int compra, Currency preco, Currency venda);
    // Every computer's terminal row; the caller commits.
    void LimpaTerminais();
    // This computer's terminal row (and the company's settings row), all or nothing.
    void CriaTerminal();
    // This computer's terminal's NFC-e series (a number of 0 to 999) and first number (1 or
    // more; it counts only while the series has no NFC-e), committed. Throws
    // std::runtime_error with the message to show when either is refused or the terminal has
    // no row ("TavoBase terminal" makes it).
    void DefineNumeracaoNFCe(const QString &serie, int numeroInicial);
    static bool SerieNFCeValida(const QString &serie);
    // Where the settings this program does not set in its windows are set.
    static QString ComandoNumeracaoNFCe();  // "TavoBase nfce ..."
    static QString ComandoTerminal();       // "TavoBase terminal ..."
    // ---- end back-office routines

    // ---- messaging gateway (Mensageria.cpp) ---------------------------------------------
    // The client the gateway requests go through (net/IHttpClient.h); null means the real one.
    IHttpClient *ClienteHttp = nullptr;

    enum class EstadoWhats { Conectado, Desconectado, Desconhecido };
    struct RespostaEstadoWhats
    {
        EstadoWhats estado = EstadoWhats::Desconhecido;
        QString erro;  // why the state is unknown: no answer, or an answer that makes no sense
        // An error to show the user: no answer, or a 200 answer that is not the state. A
        // gateway not set up, or another status, leaves the state unknown without a word.
        bool exibir = false;
    };

    // Sends the order message to the customer. A message that cannot go (gateway not set up,
    // bad number, no answer, a status outside 2xx) is logged and never raised: the payment
    // flow goes on. True when the gateway took it. sArquivo is not used; a non-empty sCaminhoBase64 asks
    // for the document message (its file is not read).
    bool InsereMensagemZap(const QString &sTextoPersonalizado, const QString &sNomeCliente,
                           const QString &sTelefone, const QString &sArquivo,
                           const QString &sCaminhoBase64);
    // The gateway instance's connection state; never throws.
    RespostaEstadoWhats EstadoWhatsApp();
    // The one WhatsApp settings row (instance and closing message), the first by CODIGO: what
    // the sender and the state read and what the settings window edits.
    static QString SqlConfiguracaoWhats();
    // The same question without waiting for the gateway: `resposta` runs once it answers (or
    // its time runs out) on `contexto`'s thread, and never when `contexto` is gone by then.
    void PedeEstadoWhatsApp(QObject *contexto, std::function<void(const RespostaEstadoWhats &)> resposta);
    // Digits only, with the country code 55: "" when the number cannot be a Brazilian phone.
    static QString NumeroWhats(const QString &sTelefone);

    // The client every web request of the program goes through: ClienteHttp, else the real one.
    IHttpClient &clienteHttp();
    // ---- end messaging gateway

    // ---- screen translation and registry -----------------------------------------------
    // DadosTraducao.cpp keeps the table and the registry; GetComponentes, SetComponentes and
    // abreTradutor walk a window's components and are the windows' part (Traducao.cpp, in the
    // core windows library).
    // Clears aMenu; when the company works in several languages (EMPRESA.MULTI_IDIOMA 'S'),
    // gives vForm's components the translated texts of TRADUTOR for the current language.
    void GetComponentes();
    // Collects vForm's texts into TRADUTOR, one row for each component not yet there.
    void SetComponentes();
    // Registers the main window in TELAS; the aMenu argument is not used (the field is).
    void Habilitacoes(const QString &aMenu, const QString &aform);
    // GRUPO := aform on the TELAS row whose TELA is the field aMenu; nothing when it is blank.
    // Committed in a short transaction of its own: never fails, never commits nor undoes the
    // session's other pending work.
    void UpdateTela(const QString &aform);

private:
    void RegistraTraducao(const QString &Tela, const QString &Objeto, const QString &Texto);
    bool traducaoLigada();
    int idiomaAtual();
    bool abreTradutor(const QWidget *janela);
    // The statements and keys of the translation datasets, set while the module is built.
    void preparaTraducao();
    // TRADUTOR's window names, component names and texts are this wide.
    static constexpr int LarguraTradutor = 50;

public:
    // ---- end screen translation and registry

private:
    void prepareSharedQueries();
    void moveGeneratorsPastKeys();
    void openSettingsRows();
    bool ehBancoDoPrograma();
    // What other parts of the module do once the company and settings rows are open
    // (the e-mail settings); defined beside them.
    void afterSettingsRowsOpened();

    QString m_programDir;
};

// The one instance, created first at start-up.
extern TDados *Dados;

} // namespace tavo
