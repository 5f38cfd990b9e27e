#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tavo::test {

// A request as the fake authority received it.
struct RequisicaoSefaz
{
    QByteArray servico;       // the address's last part: "NFeAutorizacao4", …
    QByteArray acao;          // the SOAP action of the Content-Type
    QByteArray envelope;      // the body as it came
    QByteArray mensagem;      // the bytes inside nfeDadosMsg, untouched
};

// The tax authority's web services on 127.0.0.1 for the tests: HTTPS with a server
// certificate of a test certificate authority made at start (openssl), mutual TLS (a client
// without a certificate of the clients' authority is refused in the handshake), one thread
// answering one connection at a time. Each request is recorded and answered, by the mode in force, with the
// standard answer of its service carrying the scripted status, with nothing (the client times
// out), by dropping the connection, with a SOAP fault, or not even with the TLS handshake.
//
// With its record on (comRegistro), it answers as the authority's own base would instead of a
// scripted status: it authorises a document (100, with the digVal of its signature) unless its
// key is there already (204), another key holds its number (539 naming that key; an NFC-e's
// number is its series, number and tpEmis) or the number is voided (206); the consult answers
// 100, 101 or 217 from the record; a cancellation (110111, or 110112 naming an authorised
// offline substitute) is registered once (135); a voiding of numbers none of which is used is
// registered (102; 241 when one is used, 206 when voided before). In Processa mode it records
// what a request asks and then never answers, as an authority whose answer is lost; in
// ProcessaEDerruba it records it and drops the connection.
class FakeSefaz
{
public:
    enum class Modo { Responde, SemResposta, Derruba, FalhaSoap, SemTls, Processa, ProcessaEDerruba };

    // A document in the record.
    struct Registro
    {
        QByteArray chave;
        QByteArray numero;    // "serie/nNF/tpEmis"
        QByteArray digVal;
        bool cancelado = false;
        int evento = 0;       // the cancellation's event type
        QByteArray substituta;  // chNFeRef of a cancellation by substitution
    };

    // `caClientes`: the PEM of the authority that issued the clients' A1; empty: the fake's
    // own, which issues them through emiteA1.
    explicit FakeSefaz(const QString &caClientes = {});
    ~FakeSefaz();
    FakeSefaz(const FakeSefaz &) = delete;
    FakeSefaz &operator=(const FakeSefaz &) = delete;

    QString endereco() const;        // "https://127.0.0.1:<port>"
    static QString caServidor();     // the PEM the client checks the server against
    // A taxpayer's A1 (PFX with `senha`) for a CNPJ ("EMPRESA TESTE LTDA:<cnpj>"), valid a year
    // from now, issued by the fake's own authority; the file's path.
    static QString emiteA1(const QString &cnpj, const QString &senha);

    // Every next request gets its service's answer with this status (107 for the status service
    // until told otherwise). For the authorisation, 103 answers with a receipt, whose consult
    // says 105 (in processing) `processando` times and then gives the document's `cStat`.
    void responde(int cStat, int processando = 0);
    void modo(Modo modo);
    // Answers with these bytes (the ret… element) instead of the standard answer.
    void respondeCom(std::function<QByteArray(const RequisicaoSefaz &)> roteiro);
    // Bytes put between the answer's XML declaration and its envelope (a DOCTYPE), until
    // told otherwise.
    void antesDoEnvelope(const QByteArray &bytes);

    // The authorisation applies the rule tables' checks an NFC-e (model 65) is refused by
    // (regraNFCe) before it answers with the scripted status: a document that breaks one gets
    // the rule's rejection instead.
    void aplicaRegras(bool sim);
    // The first rule a model 65 document (the NFe element, or a message holding it) breaks,
    // in the order of its fields: 435 (indIntermed on a presence other than 2, 3, 4 or 9), 787
    // and 788 (home delivery, indPres 4, without the recipient's identification or address),
    // 611 (GTIN check digit), 766 (CST not allowed), 383 (CSOSN not allowed), 382 and 386 (CFOP
    // not allowed for the CST or CSOSN), 806 (a substituted item without CEST), 531, 532, 535
    // and 604 (ICMS base, ICMS, freight and other charges totals other than the items' sums),
    // 610 (vNF other than the sum of its parts), 753 (modFrete other than 9 when not a home
    // delivery), 754 (a carrier when not a home delivery), 973 (the technical responsible's
    // CNPJ with wrong check digits). 0 when none; any other model 0.
    static int regraNFCe(const QByteArray &xml);
    // Answers from the record, kept from now on (see above).
    void comRegistro();
    QMap<QByteArray, Registro> registro() const;
    QList<QByteArray> inutilizados() const;    // "serie/nNF"

    QList<RequisicaoSefaz> requisicoes() const;
    int handshakesRecusados() const { return m_recusados; }
    // The refused handshakes once they reach `n`, or after `ms` whatever they are: with TLS 1.3 a
    // client learns of the refusal before this server's thread has counted it.
    int handshakesRecusados(int n, int ms = 5000) const;

    // The standard answer of a request's service with a status, schema-valid: retConsStatServ,
    // retEnviNFe (protNFe, or the receipt for 103), retConsReciNFe, retConsSitNFe, retEnvEvento,
    // retInutNFe, retConsCad (one taxpayer in Simples Nacional for 111).
    // `chave` is the document's key where the request does not carry it (receipt consult).
    static QByteArray retornoPadrao(const RequisicaoSefaz &requisicao, int cStat, const QByteArray &chave = {});
    static QString motivo(int cStat);

private:
    void atende();
    void conversa(int socket);
    QByteArray resposta(const RequisicaoSefaz &r);
    QByteArray respostaDoRegistro(const RequisicaoSefaz &r);

    int m_escuta = -1;
    int m_porta = 0;
    void *m_ctx = nullptr;           // SSL_CTX
    std::thread m_thread;
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_recusados{0};
    mutable std::mutex m_trava;
    QList<RequisicaoSefaz> m_requisicoes;
    Modo m_modo = Modo::Responde;
    int m_cStat = 0;
    int m_processando = 0;
    QByteArray m_chaveEmProcessamento;
    std::function<QByteArray(const RequisicaoSefaz &)> m_roteiro;
    bool m_regras = false;
    bool m_comRegistro = false;
    QMap<QByteArray, Registro> m_registro;
    QList<QByteArray> m_inutilizados;
    QByteArray m_antesDoEnvelope;
};

} // namespace tavo::test
