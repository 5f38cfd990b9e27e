#include "boleto/Cobranca.h"

#include "boleto/CodigoBoleto.h"
#include "boleto/ErroBoleto.h"

#include <functional>

namespace tavo::boleto {

namespace {

bool soDigitos(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// A setting as the bank's field of `tamanho` digits, zeros on the left; a setting that is
// empty, not digits or longer than the field is refused naming it.
QString campo(const QString &valor, int tamanho, const QString &nome, const QString &banco)
{
    const QString v = valor.trimmed();
    if (!soDigitos(v) || v.size() > tamanho)
        throw ErroBoleto(QStringLiteral("%1 \"%2\" inválido para a cobrança %3: informe até %4 dígitos na "
                                        "configuração da cobrança.")
                             .arg(nome, valor, banco)
                             .arg(tamanho));
    return v.rightJustified(tamanho, QLatin1Char('0'));
}

QString sequencia(const Titulo &t, int tamanho, const QString &banco)
{
    const QString n = QString::number(t.nossoNumero);
    if (t.nossoNumero <= 0 || n.size() > tamanho)
        throw ErroBoleto(QStringLiteral("Nosso número %1 do título %2 inválido para a cobrança %3: deve ter de 1 a "
                                        "%4 dígitos.")
                             .arg(QString::number(t.nossoNumero), t.numeroDocumento, banco)
                             .arg(tamanho));
    return n.rightJustified(tamanho, QLatin1Char('0'));
}

// Modulus 11 as most banks take it: 11 less the remainder, 0 where that is 10 or 11.
int dvModulo11(const QString &digitos, int pesoMaximo = 9)
{
    const int dv = 11 - somaModulo11(digitos, pesoMaximo) % 11;
    return dv > 9 ? 0 : dv;
}

QString comDigito(const QString &numero, const QString &digito) { return numero + QLatin1Char('-') + digito; }

// Banco do Brasil: agreements of 4 and 6 digits put the agreement and the sequence (7 or 5
// digits) in an 11-digit number, with its check digit printed, followed by branch, account
// and portfolio; agreements of 7 digits put six zeros, a 17-digit number (agreement and a
// 10-digit sequence, no check digit) and the portfolio.
class CobrancaBancoDoBrasil : public Cobranca
{
public:
    QString banco() const override { return QStringLiteral("001"); }
    QString digitoBanco() const override { return QStringLiteral("9"); }
    QString nomeBanco() const override { return QStringLiteral("Banco do Brasil"); }

    QString campoLivre(const Cedente &c, const Titulo &t) const override
    {
        const QString carteira = campo(c.carteira, 2, QStringLiteral("Carteira"), nomeBanco());
        const QString nn = nossoNumero(c, t);
        if (nn.size() == 17)
            return QStringLiteral("000000") + nn + carteira;
        return nn + campo(c.agencia, 4, QStringLiteral("Agência"), nomeBanco())
               + campo(c.conta, 8, QStringLiteral("Conta"), nomeBanco()) + carteira;
    }
    QString nossoNumeroImpresso(const Cedente &c, const Titulo &t) const override
    {
        const QString nn = nossoNumero(c, t);
        return nn.size() == 17 ? nn : comDigito(nn, digitoNossoNumero(nn));
    }
    QString agenciaCodigo(const Cedente &c) const override
    {
        return comDigito(c.agencia.trimmed(), c.agenciaDigito.trimmed()) + QLatin1String(" / ")
               + comDigito(c.conta.trimmed(), c.contaDigito.trimmed());
    }

private:
    QString nossoNumero(const Cedente &c, const Titulo &t) const
    {
        const QString convenio = c.convenio.trimmed();
        if (!soDigitos(convenio) || (convenio.size() != 4 && convenio.size() != 6 && convenio.size() != 7))
            throw ErroBoleto(QStringLiteral("Convênio \"%1\" inválido para a cobrança Banco do Brasil: o programa "
                                            "emite boletos de convênios de 4, 6 ou 7 dígitos.")
                                 .arg(c.convenio));
        return convenio + sequencia(t, 11 - convenio.size() + (convenio.size() == 7 ? 6 : 0), nomeBanco());
    }
    // Weights 9 to 2 from the right; the remainder is the digit, X for 10.
    static QString digitoNossoNumero(const QString &nn)
    {
        int soma = 0;
        int peso = 9;
        for (auto i = nn.size() - 1; i >= 0; --i) {
            soma += nn.at(i).digitValue() * peso;
            peso = peso == 2 ? 9 : peso - 1;
        }
        const int r = soma % 11;
        return r == 10 ? QStringLiteral("X") : QString::number(r);
    }
};

// Caixa, SIGCB: the 6-digit beneficiary code with its check digit, the 17-digit number (its
// first two digits the kind, 1 registered or 2 not, and 4, issued by the beneficiary, then a
// 15-digit sequence) spread in three pieces with the two constants between them, and the free
// field's own check digit.
class CobrancaCaixa : public Cobranca
{
public:
    QString banco() const override { return QStringLiteral("104"); }
    QString digitoBanco() const override { return QStringLiteral("0"); }
    QString nomeBanco() const override { return QStringLiteral("Caixa Econômica Federal"); }

    QString campoLivre(const Cedente &c, const Titulo &t) const override
    {
        const QString codigo = beneficiario(c);
        const QString nn = nossoNumero(c, t);
        const QString semDigito = codigo + QString::number(dvModulo11(codigo)) + nn.mid(2, 3) + nn.at(0) + nn.mid(5, 3)
                                  + nn.at(1) + nn.mid(8, 9);
        return semDigito + QString::number(dvModulo11(semDigito));
    }
    QString nossoNumeroImpresso(const Cedente &c, const Titulo &t) const override
    {
        const QString nn = nossoNumero(c, t);
        return comDigito(nn, QString::number(dvModulo11(nn)));
    }
    QString agenciaCodigo(const Cedente &c) const override
    {
        const QString codigo = beneficiario(c);
        return c.agencia.trimmed() + QLatin1Char('/') + comDigito(codigo, QString::number(dvModulo11(codigo)));
    }
    QString carteiraImpressa(const Cedente &c) const override
    {
        return registrada(c) ? QStringLiteral("RG") : QStringLiteral("SR");
    }

private:
    QString beneficiario(const Cedente &c) const
    {
        return campo(c.codigoCedente, 6, QStringLiteral("Código do beneficiário"), nomeBanco());
    }
    static bool registrada(const Cedente &c)
    {
        const QString carteira = c.carteira.trimmed().toUpper();
        return carteira != QLatin1String("2") && carteira != QLatin1String("SR");
    }
    QString nossoNumero(const Cedente &c, const Titulo &t) const
    {
        return (registrada(c) ? QStringLiteral("14") : QStringLiteral("24")) + sequencia(t, 15, nomeBanco());
    }
};

// Bradesco: branch, portfolio, the 11-digit number, account and a zero; the number's check
// digit by modulus 11 in base 7 over portfolio and number, P where the remainder is 1.
class CobrancaBradesco : public Cobranca
{
public:
    QString banco() const override { return QStringLiteral("237"); }
    QString digitoBanco() const override { return QStringLiteral("2"); }
    QString nomeBanco() const override { return QStringLiteral("Bradesco"); }

    QString campoLivre(const Cedente &c, const Titulo &t) const override
    {
        return campo(c.agencia, 4, QStringLiteral("Agência"), nomeBanco()) + carteira(c) + sequencia(t, 11, nomeBanco())
               + campo(c.conta, 7, QStringLiteral("Conta"), nomeBanco()) + QLatin1Char('0');
    }
    QString nossoNumeroImpresso(const Cedente &c, const Titulo &t) const override
    {
        const QString nn = sequencia(t, 11, nomeBanco());
        const int r = somaModulo11(carteira(c) + nn, 7) % 11;
        const QString dv = r == 0 ? QStringLiteral("0") : r == 1 ? QStringLiteral("P") : QString::number(11 - r);
        return carteira(c) + QLatin1Char('/') + comDigito(nn, dv);
    }
    QString agenciaCodigo(const Cedente &c) const override
    {
        return comDigito(c.agencia.trimmed(), c.agenciaDigito.trimmed()) + QLatin1String(" / ")
               + comDigito(c.conta.trimmed(), c.contaDigito.trimmed());
    }

private:
    QString carteira(const Cedente &c) const { return campo(c.carteira, 2, QStringLiteral("Carteira"), nomeBanco()); }
};

// Itaú: portfolio, the 8-digit number and its DAC (modulus 10 over branch, account, portfolio
// and number; portfolio and number alone for 126, 131, 146, 150 and 168), branch, account and
// the DAC of branch and account, and three zeros. The portfolios whose free field carries the
// document and the client code instead are not covered.
class CobrancaItau : public Cobranca
{
public:
    QString banco() const override { return QStringLiteral("341"); }
    QString digitoBanco() const override { return QStringLiteral("7"); }
    QString nomeBanco() const override { return QStringLiteral("Itaú"); }

    QString campoLivre(const Cedente &c, const Titulo &t) const override
    {
        const QString ag = agencia(c);
        const QString ct = conta(c);
        return carteira(c) + sequencia(t, 8, nomeBanco()) + dacNossoNumero(c, t) + ag + ct
               + QString::number(modulo10(ag + ct)) + QStringLiteral("000");
    }
    QString nossoNumeroImpresso(const Cedente &c, const Titulo &t) const override
    {
        return carteira(c) + QLatin1Char('/') + comDigito(sequencia(t, 8, nomeBanco()), dacNossoNumero(c, t));
    }
    QString agenciaCodigo(const Cedente &c) const override
    {
        return agencia(c) + QLatin1Char('/') + comDigito(conta(c), QString::number(modulo10(agencia(c) + conta(c))));
    }

private:
    QString agencia(const Cedente &c) const { return campo(c.agencia, 4, QStringLiteral("Agência"), nomeBanco()); }
    QString conta(const Cedente &c) const { return campo(c.conta, 5, QStringLiteral("Conta"), nomeBanco()); }
    QString carteira(const Cedente &c) const
    {
        const QString carteira = campo(c.carteira, 3, QStringLiteral("Carteira"), nomeBanco());
        static const QStringList outroCampoLivre{QStringLiteral("106"), QStringLiteral("107"), QStringLiteral("122"),
                                                 QStringLiteral("142"), QStringLiteral("143"), QStringLiteral("195"),
                                                 QStringLiteral("196"), QStringLiteral("198")};
        if (outroCampoLivre.contains(carteira))
            throw ErroBoleto(QStringLiteral("A carteira %1 do Itaú não é emitida pelo programa.").arg(carteira));
        return carteira;
    }
    QString dacNossoNumero(const Cedente &c, const Titulo &t) const
    {
        static const QStringList soCarteira{QStringLiteral("126"), QStringLiteral("131"), QStringLiteral("146"),
                                            QStringLiteral("150"), QStringLiteral("168")};
        const QString base = carteira(c) + sequencia(t, 8, nomeBanco());
        return QString::number(modulo10(soCarteira.contains(carteira(c)) ? base : agencia(c) + conta(c) + base));
    }
};

// Santander: 9, the 7-digit beneficiary code, the 12-digit number with its check digit, the
// IOF digit (0) and the 3-digit portfolio.
class CobrancaSantander : public Cobranca
{
public:
    QString banco() const override { return QStringLiteral("033"); }
    QString digitoBanco() const override { return QStringLiteral("7"); }
    QString nomeBanco() const override { return QStringLiteral("Santander"); }

    QString campoLivre(const Cedente &c, const Titulo &t) const override
    {
        const QString nn = sequencia(t, 12, nomeBanco());
        return QLatin1Char('9') + beneficiario(c) + nn + digito(nn) + QLatin1Char('0')
               + campo(c.carteira, 3, QStringLiteral("Carteira"), nomeBanco());
    }
    QString nossoNumeroImpresso(const Cedente &, const Titulo &t) const override
    {
        const QString nn = sequencia(t, 12, nomeBanco());
        return comDigito(nn, digito(nn));
    }
    QString agenciaCodigo(const Cedente &c) const override
    {
        return c.agencia.trimmed() + QLatin1String(" / ") + beneficiario(c);
    }

private:
    QString beneficiario(const Cedente &c) const
    {
        return campo(c.codigoCedente, 7, QStringLiteral("Código do beneficiário"), nomeBanco());
    }
    // Modulus 11: remainder 10 gives 1, remainders 0 and 1 give 0.
    static QString digito(const QString &nn)
    {
        const int r = somaModulo11(nn) % 11;
        return QString::number(r == 10 ? 1 : r <= 1 ? 0 : 11 - r);
    }
};

// Sicoob: portfolio, branch (cooperative), modality, the 7-digit client code, the 7-digit
// number with its check digit (weights 3, 1, 9, 7 from the left over branch, the client code
// in 10 digits and the number) and the instalment (001).
class CobrancaSicoob : public Cobranca
{
public:
    QString banco() const override { return QStringLiteral("756"); }
    QString digitoBanco() const override { return QStringLiteral("0"); }
    QString nomeBanco() const override { return QStringLiteral("Sicoob"); }

    QString campoLivre(const Cedente &c, const Titulo &t) const override
    {
        return campo(c.carteira, 1, QStringLiteral("Carteira"), nomeBanco()) + agencia(c)
               + campo(c.modalidade, 2, QStringLiteral("Modalidade"), nomeBanco()) + cliente(c)
               + nossoNumeroComDigito(c, t) + QStringLiteral("001");
    }
    QString nossoNumeroImpresso(const Cedente &c, const Titulo &t) const override
    {
        const QString nn = nossoNumeroComDigito(c, t);
        return comDigito(nn.left(7), nn.right(1));
    }
    QString agenciaCodigo(const Cedente &c) const override { return agencia(c) + QLatin1Char('/') + cliente(c); }

private:
    QString agencia(const Cedente &c) const { return campo(c.agencia, 4, QStringLiteral("Agência"), nomeBanco()); }
    QString cliente(const Cedente &c) const
    {
        return campo(c.codigoCedente, 7, QStringLiteral("Código do beneficiário"), nomeBanco());
    }
    QString nossoNumeroComDigito(const Cedente &c, const Titulo &t) const
    {
        const QString nn = sequencia(t, 7, nomeBanco());
        const QString base = agencia(c) + cliente(c).rightJustified(10, QLatin1Char('0')) + nn;
        static constexpr int pesos[4] = {3, 1, 9, 7};
        int soma = 0;
        for (int i = 0; i < base.size(); ++i)
            soma += base.at(i).digitValue() * pesos[i % 4];
        const int r = soma % 11;
        return nn + QString::number(r <= 1 ? 0 : 11 - r);
    }
};

// Sicredi: kind 1 (registered), portfolio 1, the number (year of issue, the byte, a 5-digit
// sequence and its check digit over cooperative, post, beneficiary and number), cooperative,
// post, beneficiary, 1 when the slip has an amount, a zero and the free field's check digit.
// The post is the settings' branch digit; the byte is the modality when it is a digit from 2
// to 9, else 2 (numbers made by the beneficiary).
class CobrancaSicredi : public Cobranca
{
public:
    QString banco() const override { return QStringLiteral("748"); }
    QString digitoBanco() const override { return QStringLiteral("X"); }
    QString nomeBanco() const override { return QStringLiteral("Sicredi"); }

    QString campoLivre(const Cedente &c, const Titulo &t) const override
    {
        const QString semDigito = QStringLiteral("11") + nossoNumero(c, t) + cooperativa(c)
                                  + (t.valor.isZero() ? QLatin1Char('0') : QLatin1Char('1')) + QLatin1Char('0');
        return semDigito + QString::number(dvModulo11(semDigito));
    }
    QString nossoNumeroImpresso(const Cedente &c, const Titulo &t) const override
    {
        const QString nn = nossoNumero(c, t);
        return nn.left(2) + QLatin1Char('/') + comDigito(nn.mid(2, 6), nn.right(1));
    }
    QString agenciaCodigo(const Cedente &c) const override
    {
        const QString coop = cooperativa(c);
        return coop.left(4) + QLatin1Char('.') + coop.mid(4, 2) + QLatin1Char('.') + coop.mid(6);
    }

private:
    QString cooperativa(const Cedente &c) const
    {
        return campo(c.agencia, 4, QStringLiteral("Cooperativa (agência)"), nomeBanco())
               + campo(c.agenciaDigito, 2, QStringLiteral("Posto (dígito da agência)"), nomeBanco())
               + campo(c.codigoCedente, 5, QStringLiteral("Código do beneficiário"), nomeBanco());
    }
    QString nossoNumero(const Cedente &c, const Titulo &t) const
    {
        if (!t.emissao.isValid())
            throw ErroBoleto(QStringLiteral("Título %1 sem data de emissão: o nosso número do Sicredi leva o ano.")
                                 .arg(t.numeroDocumento));
        const QString modalidade = c.modalidade.trimmed();
        const QString byte = modalidade.size() == 1 && modalidade >= QLatin1String("2") && modalidade <= QLatin1String("9")
                                 ? modalidade
                                 : QStringLiteral("2");
        const QString base = QStringLiteral("%1").arg(t.emissao.year() % 100, 2, 10, QLatin1Char('0')) + byte
                             + sequencia(t, 5, nomeBanco());
        return base + QString::number(dvModulo11(cooperativa(c) + base));
    }
};

struct Tipo
{
    const char *nome;
    std::function<std::unique_ptr<Cobranca>()> cria;
};

template <typename T>
std::unique_ptr<Cobranca> cria() { return std::make_unique<T>(); }

const QList<Tipo> &tipos()
{
    static const QList<Tipo> lista{
        {"cobBancoDoBrasil", cria<CobrancaBancoDoBrasil>}, {"cobCaixaEconomica", cria<CobrancaCaixa>},
        {"cobBradesco", cria<CobrancaBradesco>},           {"cobItau", cria<CobrancaItau>},
        {"cobSantander", cria<CobrancaSantander>},         {"cobBancoob", cria<CobrancaSicoob>},
        {"cobSicred", cria<CobrancaSicredi>},
    };
    return lista;
}

} // namespace

std::unique_ptr<Cobranca> cobrancaDoTipo(const QString &tipoCobranca)
{
    for (const Tipo &t : tipos())
        if (tipoCobranca.trimmed().compare(QLatin1String(t.nome), Qt::CaseInsensitive) == 0)
            return t.cria();
    throw ErroBoleto(QStringLiteral("O tipo de cobrança \"%1\" não é emitido pelo programa. Tipos emitidos: %2.")
                         .arg(tipoCobranca.trimmed(), tiposDeCobranca().join(QStringLiteral(", "))));
}

QStringList tiposDeCobranca()
{
    QStringList nomes;
    for (const Tipo &t : tipos())
        nomes << QLatin1String(t.nome);
    return nomes;
}

Boleto montaBoleto(const Cobranca &cobranca, const ConfiguracaoBoleto &configuracao, const Titulo &titulo)
{
    const QString bancoAjuste = configuracao.codigoBanco.trimmed();
    if (!bancoAjuste.isEmpty() && bancoAjuste.rightJustified(3, QLatin1Char('0')) != cobranca.banco())
        throw ErroBoleto(QStringLiteral("O banco %1 da configuração da cobrança não é o do tipo de cobrança %2 "
                                        "(banco %3).")
                             .arg(bancoAjuste, configuracao.tipoCobranca, cobranca.banco()));
    if (!titulo.vencimento.isValid())
        throw ErroBoleto(QStringLiteral("Título %1 sem data de vencimento.").arg(titulo.numeroDocumento));
    const Cedente &c = configuracao.cedente;
    Boleto b;
    b.titulo = titulo;
    b.banco = cobranca.banco();
    b.bancoComDigito = cobranca.banco() + QLatin1Char('-') + cobranca.digitoBanco();
    b.nomeBanco = cobranca.nomeBanco();
    b.campoLivre = cobranca.campoLivre(c, titulo);
    b.codigoBarras = codigoDeBarras(b.banco, titulo.vencimento, titulo.valor, b.campoLivre);
    b.linhaDigitavel = linhaDigitavel(b.codigoBarras);
    b.nossoNumero = cobranca.nossoNumeroImpresso(c, titulo);
    b.agenciaCodigo = cobranca.agenciaCodigo(c);
    b.carteira = cobranca.carteiraImpressa(c);
    return b;
}

QList<Boleto> montaBoletos(const ConfiguracaoBoleto &configuracao, const QList<Titulo> &titulos)
{
    if (titulos.isEmpty())
        return {};
    const std::unique_ptr<Cobranca> cobranca = cobrancaDoTipo(configuracao.tipoCobranca);
    QList<Boleto> boletos;
    for (const Titulo &t : titulos)
        boletos << montaBoleto(*cobranca, configuracao, t);
    return boletos;
}

} // namespace tavo::boleto
