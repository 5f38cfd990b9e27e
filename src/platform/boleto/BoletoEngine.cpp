#include "boleto/BoletoEngine.h"

#include "boleto/ErroBoleto.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tavo::boleto {

LeiauteCnab leiauteDoAjuste(const QString &cnab)
{
    return cnab.trimmed().compare(QLatin1String("CNAB 400"), Qt::CaseInsensitive) == 0 ? LeiauteCnab::Cnab400
                                                                                         : LeiauteCnab::Cnab240;
}

std::optional<TipoPessoa> tipoPessoaDoDocumento(const QString &documento)
{
    QString s;
    for (const QChar c : documento) {
        if (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-') || c.isSpace())
            continue;
        s += c.toUpper();
    }
    const auto digito = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const auto letraOuDigito = [&](QChar c) { return digito(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); };
    if (s.size() == 11 && std::all_of(s.cbegin(), s.cend(), digito))
        return TipoPessoa::Fisica;
    if (s.size() == 14 && std::all_of(s.cbegin(), s.cbegin() + 12, letraOuDigito)
        && std::all_of(s.cbegin() + 12, s.cend(), digito))
        return TipoPessoa::Juridica;
    return std::nullopt;
}

namespace {

bool pastaExiste(const QString &pasta)
{
    return !pasta.trimmed().isEmpty() && QFileInfo(pasta).isDir();
}

} // namespace

void verificaConfiguracao(const ConfiguracaoBoleto &configuracao)
{
    if (!pastaExiste(configuracao.pastaRetorno))
        throw ErroBoleto(QStringLiteral("Diretório de Retorno não existe, favor verificar!\n\n")
                         + configuracao.pastaRetorno);
    if (!pastaExiste(configuracao.pastaRemessa))
        throw ErroBoleto(QStringLiteral("Diretório de Remessa não existe, favor verificar!\n\n")
                         + configuracao.pastaRemessa);
    if (configuracao.tamanhoNossoNumero < 1 || configuracao.tamanhoNossoNumero > 20)
        throw ErroBoleto(QStringLiteral("Tamanho do nosso número inválido: %1.").arg(configuracao.tamanhoNossoNumero));
}

} // namespace tavo::boleto
