#pragma once

#include "db/Currency.h"
#include "sat/DispositivoSat.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace tavo::sat {

// A SAT device in software, for development and tests: it answers the standard functions as a
// device does, and issues for each sale it accepts a CF-e built from the sale data sent (the
// identification, the lines with their product and item values, the totals, the payments and
// the change) with a key of valid check digit, its number, its serial and the clock's date and
// time. The CF-e is not signed and the QR code signature is a digest, not a signature: nothing
// it issues is a fiscal document. Its refusals: a wrong activation code (06001 / 07001), sale
// data it cannot read or that misses the identification, a line or enough payment (06010),
// a cancellation of any CF-e but the last one issued (07007); and whatever a test scripts.
class EmuladorSat : public DispositivoSat
{
public:
    struct Dados
    {
        QString codigoAtivacao = QStringLiteral("12345678");
        QString numeroSerie = QStringLiteral("900004019");   // 9 digits
        int cUF = 35;
        int cRegTrib = 1;
        int proximoNumero = 1;                               // nCFe of the next CF-e
        // The issuer as the device keeps it from its activation (the sale data has only the CNPJ).
        QString xNome = QStringLiteral("EMITENTE DE TESTE DO EMULADOR SAT");
        QString xFant = QStringLiteral("LOJA DE TESTE");
        QString xLgr = QStringLiteral("RUA DOS TESTES");
        QString nro = QStringLiteral("100");
        QString xBairro = QStringLiteral("CENTRO");
        QString xMun = QStringLiteral("SAO PAULO");
        QString CEP = QStringLiteral("01001000");
    };

    explicit EmuladorSat(Dados dados);
    EmuladorSat() : EmuladorSat(Dados{}) {}

    QByteArray consultarSat(int sessao) override;
    QByteArray consultarStatusOperacional(int sessao, const QString &codigoAtivacao) override;
    QByteArray enviarDadosVenda(int sessao, const QString &codigoAtivacao, const QByteArray &dadosVenda) override;
    QByteArray cancelarUltimaVenda(int sessao, const QString &codigoAtivacao, const QString &chave,
                                   const QByteArray &dadosCancelamento) override;

    // For the tests of the callers.
    bool emOperacao = true;            // false: ConsultarSAT answers 08098, busy
    struct Recusa
    {
        int codigoRetorno;             // 06001 … 06098
        int codigoErro;
        QString mensagem;
    };
    std::optional<Recusa> recusarProximaVenda;   // used once
    QStringList chamadas;              // "EnviarDadosVenda(<session>)", …
    const QString &ultimaChave() const { return m_ultimaChave; }

private:
    QString novaChave(const QString &cnpjEmitente, int numero, int sessao, const QDateTime &quando) const;

    Dados m_dados;
    QString m_ultimaChave;
    Currency m_ultimoTotal;
    QString m_ultimoDocumento;
    QString m_ultimoCnpj;
};

} // namespace tavo::sat
