#pragma once

#include "boleto/Cobranca.h"

#include <QList>
#include <QString>

namespace tavo::report {
struct SinkImpressao;
}

namespace tavo::boleto {

// The slips' printout: one A4 page a slip, in order, from the layout Report/Boleto/Boleto.html
// beside the program (the payer's receipt above, the compensation slip with its bar code
// below). The bank's logo is `<banco>.png`, `.jpg` or `.bmp` (as "001.png") in the settings'
// logo folder when there is one; the bank's name stands in its place otherwise. Each method
// returns false with erro() set to a message for the user; nothing is printed then.
class ImpressaoBoleto
{
public:
    explicit ImpressaoBoleto(const QString &pastaPrograma);

    bool exportaPdf(const ConfiguracaoBoleto &configuracao, const QList<Boleto> &boletos, const QString &arquivo);
    bool imprime(const ConfiguracaoBoleto &configuracao, const QList<Boleto> &boletos, const QString &impressora);
    bool imprime(const ConfiguracaoBoleto &configuracao, const QList<Boleto> &boletos, report::SinkImpressao &sink);

    QString erro() const { return m_erro; }

    // The layout's base name beside the program.
    static QString layout() { return QStringLiteral("Report/Boleto/Boleto"); }

private:
    template <typename Saida>
    bool gera(const ConfiguracaoBoleto &configuracao, const QList<Boleto> &boletos, Saida saida);

    QString m_pasta;
    QString m_erro;
};

} // namespace tavo::boleto
