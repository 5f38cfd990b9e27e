#pragma once

#include "db/Currency.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace tavo::sat {

// One request to the MF-e integrator: a component ("MF-e", "VFP-e"), one of its methods and
// the method's parameters by name, in order.
struct RequisicaoIntegrador
{
    QString componente;
    QString metodo;
    QList<QPair<QString, QString>> parametros;
};

// The integrator's answer to one request, found in its output folder by the identifier.
struct RespostaIntegrador
{
    QString identificador;
    QByteArray xml;            // the answer file as the integrator wrote it
    bool erro = false;         // an error answer (an "Erro" element)
    QString mensagemErro;      // its text (mensagemDeErroMFe)
    QString codigo;            // IntegradorResposta/Codigo ("AP" processed)
    QString retorno;           // Resposta/retorno: a device's pipe-separated answer, when there is one
};

// The request file: <Integrador> with <Identificador><Valor>, <Componente Nome=…>, <Metodo
// Nome=…> and its <Parametros>, each <Parametro> with <Nome> and <Valor> (XML values in CDATA).
QByteArray xmlDaRequisicao(const QString &identificador, const RequisicaoIntegrador &requisicao);

// Reads a request file back (the integrator's side, and the tests'); an empty identifier
// when the text is not one.
RequisicaoIntegrador leRequisicaoIntegrador(const QByteArray &xml, QString *identificador);

// Reads an answer file; an empty identifier when the text is not one.
RespostaIntegrador leRespostaIntegrador(const QByteArray &xml);

// The message of an error answer: when the text holds both "Erro" and "Valor", the text of its
// element "Valor" (empty when it has none); any other text unchanged.
QString mensagemDeErroMFe(const QString &xml);

// The payment validator's requests (component "VFP-e").
struct PagamentoValidador
{
    QString chaveAcessoValidador;
    QString chaveRequisicao;           // a new GUID in braces for each request
    QString estabelecimento;
    QString serialPos;
    QString cnpj;
    Currency icmsBase;
    Currency valorTotalVenda;
    QString origemPagamento;
};
RequisicaoIntegrador requisicaoPagamento(const PagamentoValidador &pagamento);

struct StatusPagamentoValidador
{
    QString chaveAcessoValidador;
    QString codigoAutorizacao;
    QString bin;
    QString donoCartao;
    QString dataExpiracao;
    QString instituicaoFinanceira;
    int parcelas = 1;
    QString codigoPagamento;
    Currency valorPagamento;
    QString idFila;
    QString tipo;
    QString ultimosQuatroDigitos;
};
RequisicaoIntegrador requisicaoStatusPagamento(const StatusPagamentoValidador &status);

// The MF-e integrator. Errors are ErroSat (the integrator not answering in time, a folder that
// cannot be written); the integrator's own error answers come back as answers with `erro`.
class Integrador
{
public:
    virtual ~Integrador() = default;
    virtual RespostaIntegrador envia(const RequisicaoIntegrador &requisicao) = 0;
};

// Where the integrator reads requests and writes answers, and how long to wait for one.
struct ConfiguracaoIntegrador
{
    QString pastaEntrada;
    QString pastaSaida;
    int tempoLimiteMs = 10000;
};

} // namespace tavo::sat
