#pragma once

#include "SaidaNFCe.h"
#include "constantes/SituacaoNFCe.h"
#include "nfe/NfeEngine.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavo {

class TDados;
class TDMEstoque;

namespace db {
class Connection;
}

// How one answer of the authority ends the receipt.
enum class DesfechoNFCe {
    Autorizada,     // 100 or 150: 'T'
    Cancelada,      // 101: 'C'
    Denegada,       // 110, 301-303: 'X'
    Rejeitada,      // a duplicity the consult did not confirm: 'D'; 206, 563: the number voided 'I', the sale renumbered
    Duplicidade,    // 204, 539 or "DUPLICIDADE" in the reason: the consult decides
    Contingencia,   // no answer: the connection failed
    NaoEnviada,     // any other answer or a local error: the row stays 'O', F6 may try again
};

// Where an answer leads: the status first, then the reason's text, then the transport failure.
DesfechoNFCe desfechoDoRetorno(const nfe::RetornoServico &retorno);
// True when the answer never came: the engine's network categories (name, time-out, refused
// connection, socket time-out), or a text carrying the old network markers.
bool falhaDeConexao(const nfe::RetornoServico &retorno);

// What an emission ended in: the deciding answer and what the attendant was told.
struct ResultadoNFCe
{
    DesfechoNFCe desfecho = DesfechoNFCe::NaoEnviada;
    int cStat = 0;
    QString xMotivo;
    QString mensagem;
    // The sale is finished (every outcome but NaoEnviada): the window closes.
    bool finalizou() const { return desfecho != DesfechoNFCe::NaoEnviada; }
};

// The later transmission of the receipts issued in contingency.
struct ResumoPendentes
{
    int enviadas = 0;       // answered by the authority
    int autorizadas = 0;
    int pendentes = 0;      // still waiting (no answer, or an answer that changed nothing)
    int resolvidas = 0;     // attempts left unanswered, now cancelled ('C') or voided ('I')
    bool semConexao = false;  // stopped because the service did not answer
    QStringList problemas;  // "NFC-e 15: Retorno:225 - …", one per receipt not authorised
};

// The offline receipts of a company still waiting for the authority ('O' with an offline key,
// refused ones to correct included): how many, since when the oldest, and those issued at
// least HorasAviso hours before `agora`, for the warning before the deadline runs out.
struct ContingenciaPendente
{
    static constexpr int HorasAviso = 20;
    int quantidade = 0;
    QDateTime maisAntiga;
    QStringList vencendo;   // "NFC-e 15 emitida em 12/12/2026 10:00"

    // The board's status bar, two lines as its other panels: empty when nothing waits.
    QString painel(const QDateTime &agora) const;
    // The warning naming the old ones: empty when there are none.
    QString aviso() const;
};
ContingenciaPendente LerContingenciaPendente(db::Connection &conn, int empresa, const QDateTime &agora);
// Shows the warning when an offline receipt of the company is that old.
void AvisarPrazoContingencia(db::Connection &conn, int empresa);

// Sending an NFC-e and turning the authority's answer into the receipt's row (NFCE_MASTER),
// the sale (VENDAS_MASTER), its payment rows, the fiscal stock, the drawer and the printout.
//
// Every outcome is written in one transaction and committed before the drawer opens and the
// receipt prints, so a failing printer never touches an authorised row; an authorised row is
// never written again by any later answer, and the fiscal stock moves once, when the row
// becomes authorised. Only a connection that never answered leads to contingency: an offline
// document (tpEmis 9, a new key and cNF, signed again, its own QR code) recorded 'O' and
// printed, which TransmitirPendentes sends when the service answers again. When the attempt
// may have reached the authority, its number is not reused: the attempt is kept in a row of
// its own ('P', its number, key and document) and the sale's row takes the next number for
// the offline document; TransmitirPendentes later consults that key and cancels the attempt
// (by substitution, naming the offline key) when it was authorised, or voids its number. A
// retry after an unanswered attempt sends the stored bytes again. A refusal is shown and
// leaves the receipt 'O' and the sale open for another try; a voided number (206/563) is kept
// as 'I' and the sale is numbered again and sent at once.
class TransmissaoNFCe
{
public:
    TransmissaoNFCe(TDados &dados, nfe::NfeEngine &motor, TDMEstoque &estoque, ISaidaNFCe &saida);

    // Sends receipt `codigo` (NFCE_MASTER.CODIGO, numbered) made from `nota`, signing it here
    // (another try keeps the cNF, hence the key, of the first) or taking the signed
    // `documento`. The key and signed XML are stored first when the row has no key. After an
    // answer the company's contingency receipts still waiting are sent too. The messages go
    // through the dialog seam; database errors are thrown for the caller to show.
    // `nota` is changed into the offline document when contingency is issued.
    ResultadoNFCe TransmitirNFCe(int codigo, nfe::NotaFiscal &nota);
    ResultadoNFCe TransmitirNFCe(int codigo, nfe::NotaFiscal &nota, const nfe::DocumentoAssinado &documento);

    // Sends every contingency receipt of the company still waiting, oldest first, recording
    // each answer, then settles the attempts; stops at the first that gets no answer. Each
    // row is held from before its request until its answer is recorded: a row another terminal
    // is sending or settling is skipped, so each receipt is sent and each attempt settled by
    // one terminal. Shows nothing.
    ResumoPendentes TransmitirPendentes(int empresa);
    // The same for the menu: shows what happened, also when nothing was waiting.
    ResumoPendentes TransmitirPendentesComAviso(int empresa);

    static QString MsgSemConexao();
    static QString MsgConexao();
    static QString MsgRetorno(int cStat, const QString &xMotivo);
    static QString JustificativaContingencia();
    static QString ObservacaoContingencia();
    static QString JustificativaSubstituicao();
    static QString JustificativaInutilizacao();

private:
    struct Nota;
    struct Terminal;
    struct Desfecho;

    Nota leNota(int codigo);
    Terminal leTerminal();
    ResultadoNFCe envia(const Nota &n, nfe::NotaFiscal &nota, const nfe::DocumentoAssinado &documento);
    std::optional<ResultadoNFCe> recusa(const Nota &n);
    Desfecho decide(const nfe::DocumentoAssinado &documento, const nfe::RetornoServico &envio);
    // The row as it is once `documento` is stored.
    static Nota comDocumento(const Nota &n, const nfe::DocumentoAssinado &documento);
    static bool podeTerChegado(const Nota &n, const nfe::RetornoServico &envio);
    // The attempt kept under its number in a new row (`situacao` TentativaPendente or
    // Inutilizada), the sale's row (and `nota`) moved to the next number without key or
    // document; the row as it is now.
    Nota separaTentativa(const Nota &n, SituacaoNFCe situacao, nfe::NotaFiscal &nota);
    ResultadoNFCe renumera(const Nota &n, nfe::NotaFiscal &nota, const Desfecho &d);
    // The refused document dropped (the key stays): the corrected one goes under it.
    void esqueceDocumento(const Nota &n);
    void preparaOffline(const Nota &n, nfe::NotaFiscal &nota, const QDateTime &quando, const QString &cnf);
    ResultadoNFCe corrigeContingencia(const Nota &n, nfe::NotaFiscal &nota);
    // Records an answered outcome in one transaction, run again when another terminal's rows
    // (a product's stock) turn it down; false when the row was authorised before.
    bool grava(const Nota &n, const Desfecho &d, const QDateTime &quando, bool atualizaVenda);
    ResultadoNFCe emiteContingencia(const Nota &n, nfe::NotaFiscal &nota);
    void entrega(const Nota &n, SituacaoNFCe situacao, const QByteArray &xml, bool pergunta, bool contaGaveta);
    void salvaXml(const Nota &n, const QByteArray &xml, const QString &chave,
                  const QString &sufixo = QStringLiteral("-nfe.xml"));
    void atualizaVenda(const Nota &n);
    void limpaPagamentosZerados(int venda);
    // The receipt's row taken for this terminal (a write that holds it until the transaction
    // ends) while it is still in `situacao`; false when it is not, or when another terminal
    // holds it or changed it while this one waited.
    bool tomaLinha(int codigo, SituacaoNFCe situacao);
    // `trata` run on the receipt in a transaction holding its row from before the authority is
    // asked until the answer is recorded, so one terminal at a time sends a receipt or settles
    // an attempt; a row another terminal holds or settled is skipped (true). trata's result:
    // false when the service did not answer.
    bool comLinhaTomada(int codigo, SituacaoNFCe situacao, const std::function<bool(const Nota &)> &trata);
    // The offline receipt `codigo` waiting sent, with its row taken, and its answer recorded;
    // false when the service did not answer.
    bool enviaPendente(int codigo, ResumoPendentes &r);
    // Sends it; what records the answer is left in `registra` (empty when nothing is recorded).
    bool enviaPendente(const Nota &n, ResumoPendentes &r, std::function<void()> &registra);
    // An event refused because the document is cancelled already, confirmed by the consult.
    bool jaCancelada(const Nota &n, nfe::RetornoServico &evento);
    // The keys a whole statement with the parameter EMPRESA lists.
    QList<int> codigosEm(int empresa, const QString &sql);
    // An attempt 'P' consulted and cancelled or voided; false when the service did not answer.
    bool resolveTentativa(const Nota &n, ResumoPendentes &r);
    bool cancelaTentativa(const Nota &n, const QString &protocolo, const QByteArray &proc, ResumoPendentes &r);
    bool inutilizaTentativa(const Nota &n, ResumoPendentes &r);
    void marcaTentativa(const Nota &n, SituacaoNFCe situacao, const QString &protocolo, const QByteArray &xml,
                        const QString &motivo = {});
    void envioPendentes(int empresa);

    db::Connection &conexao();

    TDados &m_dados;
    nfe::NfeEngine &m_motor;
    TDMEstoque &m_estoque;
    ISaidaNFCe &m_saida;
    bool m_renumerou = false;
};

} // namespace tavo
