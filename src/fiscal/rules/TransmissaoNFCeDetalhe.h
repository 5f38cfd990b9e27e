#pragma once

// What the two files of TransmissaoNFCe share: the receipt's row as read, the outcome of an
// answer, and the small rules on the authority's answers.

#include "TransmissaoNFCe.h"

#include "constantes/SituacaoNFCe.h"
#include "db/Connection.h"
#include "db/Value.h"
#include "dfe/PastaArquivos.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

namespace tavo {

struct TransmissaoNFCe::Nota
{
    int codigo = 0;
    int numero = 0;
    int serie = 0;
    int venda = 0;
    int empresa = 0;
    std::optional<SituacaoNFCe> situacao;  // none for a state the program does not know
    QString chave;
    QByteArray xml;
    QString observacoes;
    QDateTime emissao;   // invalid when the row has no date yet
    Currency tribFed, tribMun, tribEst;
    QString estoqueFiscal;
    QString cnpj;
    QString pastaNfe;
    dfe::SeparacaoPastas separacao;

    // The key's tpEmis digit: 9 for a document issued offline.
    bool contingencia() const { return chave.size() == 44 && chave.at(34) == QLatin1Char('9'); }
    bool transmitida() const
    {
        return situacao == SituacaoNFCe::Autorizada || situacao == SituacaoNFCe::Cancelada
            || situacao == SituacaoNFCe::Denegada || situacao == SituacaoNFCe::Rejeitada;
    }
};

struct TransmissaoNFCe::Terminal
{
    bool usaGaveta = false;
    bool imprime = false;
};

struct TransmissaoNFCe::Desfecho
{
    DesfechoNFCe tipo = DesfechoNFCe::NaoEnviada;
    int cStat = 0;
    QString xMotivo;
    QString texto;        // what to show when no status says it
    QString chave;
    QString protocolo;
    QByteArray xml;
};

namespace transmissao {

using Parametros = std::initializer_list<std::pair<const char *, db::Value>>;

std::uint64_t executa(db::Connection &c, const QString &sql, Parametros parametros);
bool autorizado(int cStat);
bool falaDeDuplicidade(const QString &texto);
db::Value textoXml(const QByteArray &xml);
QByteArray processado(const QByteArray &assinado, const nfe::RetornoServico &r);
QString texto(const std::exception &e);
QString chaveNomeada(const nfe::RetornoServico &r);
bool digestConfere(const QByteArray &assinado, const nfe::RetornoServico &r);
bool recusadaPelaSefaz(const nfe::RetornoServico &r);
bool numeroInutilizado(const nfe::RetornoServico &r);
bool eventoRegistrado(const nfe::RetornoServico &r);

} // namespace transmissao

} // namespace tavo
