// The pictures of scripts/pictures-boleto: a slip of each covered collection kind, as PDF.
//   pictures_boleto PASTA

#include "boleto/ImpressaoBoleto.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

using namespace tavo::boleto;

namespace {

struct Exemplo
{
    const char *arquivo;
    const char *tipo;
    const char *agencia, *agenciaDigito, *conta, *contaDigito, *convenio, *codigo, *carteira, *modalidade;
};

Titulo titulo(qint64 numero)
{
    Titulo t;
    t.nossoNumero = numero;
    t.numeroDocumento = QStringLiteral("000%1").arg(numero);
    t.emissao = QDate(2026, 12, 13);
    t.vencimento = QDate(2027, 1, 12);
    t.valor = tavo::Currency::parse(u"1.250,40").value();
    t.sacado.nome = QStringLiteral("Restaurante Sabor da Vila Ltda");
    t.sacado.documento = QStringLiteral("45723174000110");
    t.sacado.logradouro = QStringLiteral("Avenida Brasil, 1500, sala 3");
    t.sacado.bairro = QStringLiteral("Jardim América");
    t.sacado.cidade = QStringLiteral("Campinas");
    t.sacado.uf = QStringLiteral("SP");
    t.sacado.cep = QStringLiteral("13070000");
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
        return 2;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    const Exemplo exemplos[] = {
        {"bb", "cobBancoDoBrasil", "1234", "3", "12345", "6", "1234567", "", "17", ""},
        {"caixa", "cobCaixaEconomica", "1565", "", "", "", "", "005507", "1", ""},
        {"bradesco", "cobBradesco", "0278", "0", "39232", "4", "", "", "09", ""},
        {"itau", "cobItau", "0057", "", "12345", "7", "", "", "109", ""},
        {"santander", "cobSantander", "1333", "1", "", "", "", "0707077", "101", ""},
        {"sicoob", "cobBancoob", "3069", "", "", "", "", "225", "1", "01"},
        {"sicredi", "cobSicred", "0434", "08", "", "", "", "36699", "1", "2"},
    };
    int falhas = 0;
    for (const Exemplo &e : exemplos) {
        ConfiguracaoBoleto c;
        c.tipoCobranca = QLatin1String(e.tipo);
        c.localPagamento = QStringLiteral("Pagável em qualquer banco até o vencimento");
        c.especieDocumento = QStringLiteral("DM");
        c.aceite = QStringLiteral("N");
        c.instrucao1 = QStringLiteral("Não receber após 30 dias do vencimento.");
        c.instrucao2 = QStringLiteral("Após o vencimento cobrar multa de 2% e juros de 1% ao mês.");
        c.pastaLogos = QCoreApplication::applicationDirPath() + QStringLiteral("/Boleto/Logos");
        Cedente &d = c.cedente;
        d.nome = QStringLiteral("Padaria Pão Quente Ltda");
        d.documento = QStringLiteral("11222333000181");
        d.logradouro = QStringLiteral("Rua das Flores, 12");
        d.complemento = QStringLiteral("Loja 2");
        d.bairro = QStringLiteral("Centro");
        d.cidade = QStringLiteral("Campinas");
        d.uf = QStringLiteral("SP");
        d.cep = QStringLiteral("13010000");
        d.agencia = QLatin1String(e.agencia);
        d.agenciaDigito = QLatin1String(e.agenciaDigito);
        d.conta = QLatin1String(e.conta);
        d.contaDigito = QLatin1String(e.contaDigito);
        d.convenio = QLatin1String(e.convenio);
        d.codigoCedente = QLatin1String(e.codigo);
        d.carteira = QLatin1String(e.carteira);
        d.modalidade = QLatin1String(e.modalidade);
        ImpressaoBoleto impressao(QCoreApplication::applicationDirPath());
        const QString pdf = pasta.filePath(QLatin1String(e.arquivo) + QStringLiteral(".pdf"));
        if (!impressao.exportaPdf(c, {montaBoleto(*cobrancaDoTipo(c.tipoCobranca), c, titulo(8812))}, pdf)) {
            std::fprintf(stderr, "%s: %s\n", e.arquivo, qPrintable(impressao.erro()));
            ++falhas;
        }
    }
    return falhas == 0 ? 0 : 1;
}
