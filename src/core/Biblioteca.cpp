#include "Biblioteca.h"

#include "GridRotinas.h"

#include "Dados.h"
#include "Mascaras.h"
#include "db/Query.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace tavo::TBiblioteca {

namespace {

// ---- key-press masks

struct Separador
{
    int posicao;         // text length at which it is appended
    const char *texto;
    int recuo = 0;       // cursor this many characters before the end
};

struct RegraTecla
{
    int completo;
    std::vector<Separador> separadores;
    int limpezaExtra;
};

const Separador *separadorEm(const RegraTecla &regra, qsizetype comprimento)
{
    for (const Separador &s : regra.separadores)
        if (s.posicao == comprimento)
            return &s;
    return nullptr;
}

// Only digits, Backspace and Enter get past the first test; Enter's one use is asking for
// the separator due at the current length.
void aplicarRegra(const RegraTecla &regra, QChar &Key, QLineEdit &edit)
{
    const QChar backspace(8), enter(13);
    const bool digito = Key >= QLatin1Char('0') && Key <= QLatin1Char('9');
    if (!digito && Key != backspace && Key != enter) {
        Key = QChar(0);
        return;
    }
    if (Key == backspace)
        return;
    if (digito && edit.text().size() == regra.completo)
        edit.clear();
    const qsizetype comprimento = edit.text().size();
    if (const Separador *s = separadorEm(regra, comprimento)) {
        if (!digito)
            Key = QChar(0);
        edit.setText(edit.text() + QLatin1String(s->texto));
        edit.setCursorPosition(int(edit.text().size()) - s->recuo);
    } else if (digito && comprimento == regra.limpezaExtra) {
        edit.clear();
    }
}

// The character a key press types as the masks see it; 0 for keys they never see.
QChar caractereDaTecla(const QKeyEvent &e)
{
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)
        return QChar(13);
    if (e.key() == Qt::Key_Backspace)
        return QChar(8);
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QChar(0);
    const QString texto = e.text();
    return texto.isEmpty() || !texto[0].isPrint() ? QChar(0) : texto[0];
}

class FiltroMascaraTecla : public QObject
{
public:
    FiltroMascaraTecla(QLineEdit &edit, MascaraTecla mascara)
        : QObject(&edit), m_edit(edit), m_mascara(mascara) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_edit || event->type() != QEvent::KeyPress)
            return false;
        QChar key = caractereDaTecla(*static_cast<QKeyEvent *>(event));
        if (key.isNull())
            return false;
        m_mascara(key, m_edit);
        return key.isNull();
    }

private:
    QLineEdit &m_edit;
    MascaraTecla m_mascara;
};

} // namespace

void pDimensionarGrid(ui::DbGrid &dbg)
{
    DimensionarColunas(dbg, 20);
}

QString Converte_Numero(const QString &S)
{
    return ExtrairDigitos(S);
}

QString Pegar_Numero(const QString &S)
{
    return ExtrairDigitos(S);
}

QString fDia_Semana(const QDate &Data)
{
    static const char *const nomes[] = {"Segunda feira", "Terça feira", "Quarta feira",
                                        "Quinta feira", "Sexta feira", "Sábado", "Domingo"};
    if (!Data.isValid())
        return {};
    return QString::fromUtf8(nomes[Data.dayOfWeek() - 1]);
}

QString Mes_Extenso(int Numero)
{
    static const char *const nomes[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL",
                                        "MAIO", "JUNHO", "JULHO", "AGOSTO",
                                        "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    if (Numero < 1 || Numero > 12)
        return {};
    return QString::fromUtf8(nomes[Numero - 1]);
}

QString fGerar_EAN13(const QString &lCodigo_Barras)
{
    const QString doze = lCodigo_Barras.left(12);
    if (doze.size() < 12 || ExtrairDigitos(doze) != doze)
        return {};
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += doze[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return QString::number((10 - soma % 10) % 10);
}

QString fGerar_Sha(const QString &Str)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(Str.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool fValidar_Cpf(const QString &num)
{
    if (num.size() != 11 || ExtrairDigitos(num) != num)
        return false;
    auto digitoVerificador = [&num](int pesoInicial, int extra) {
        int soma = extra;
        for (int i = 0; i < 9; ++i)
            soma += num[i].digitValue() * (pesoInicial - i);
        const int c = 11 - soma % 11;
        return c >= 10 ? 0 : c;
    };
    const int c1 = digitoVerificador(10, 0);
    const int c2 = digitoVerificador(11, 2 * c1);
    return num.mid(9, 2) == QString::number(c1) + QString::number(c2);
}

QString fSelectADirectory(const QString &Title)
{
    const QString pasta = ui::dialogs().directory(nullptr, Title, QString());
    if (pasta.trimmed().isEmpty())
        return {};
    return pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

QString fVersao_App()
{
    return TDados::GetBuildInfo(QCoreApplication::applicationFilePath());
}

void fValida_Mascara_Celular(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{14, {{0, "("}, {3, ")"}, {9, "-"}}, 15};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_Telefone(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{13, {{0, "("}, {3, ")"}, {8, "-"}}, 14};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_CPF(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{14, {{3, "."}, {7, "."}, {11, "-"}}, 14};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_CNPJ(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{18, {{2, "."}, {6, "."}, {10, "/"}, {15, "-"}}, 18};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_CEP(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{9, {{5, "-"}}, 9};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_Data(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{10, {{2, "/"}, {5, "/"}}, 10};
    aplicarRegra(regra, Key, Sender);
}

void fValida_Mascara_CMC7(QChar &Key, QLineEdit &Sender)
{
    static const RegraTecla regra{36, {{0, "{"}, {9, "{ "}, {21, "} "}, {34, "[", 1}}, 36};
    aplicarRegra(regra, Key, Sender);
}

void LigarMascaraTecla(QLineEdit &edit, MascaraTecla mascara)
{
    edit.installEventFilter(new FiltroMascaraTecla(edit, mascara));
}

} // namespace tavo::TBiblioteca
