#include "ui/CamposLigados.h"

#include "TestDatabase.h"
#include "db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

using ui::CampoRecusado;
using ui::CamposLigados;
using ui::Guarda;

// A window's controls over a person's row: every kind of control and of line edit, each on a
// column of its own.
class CamposLigadosTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        sql(QStringLiteral("insert into PESSOA (CODIGO, RAZAO, TIPO, ISENTO, CEP, ATIVO, CODMUN, LIMITE, "
                           "DT_NASC, DT_ADMISSAO, OBS, CNPJ) values (1, 'MARIA', 'JURÍDICA', '1', '88010400', "
                           "'S', 4205407, 1234.56, '2000-02-29', '2026-12-12', 'linha 1', '12.345.678/0001-95')"));
        sql(QStringLiteral("insert into PESSOA (CODIGO) values (2)"));
        q.setSql(QStringLiteral("select * from PESSOA order by CODIGO"));
        q.setUpdateTable(QStringLiteral("PESSOA"));
        q.open();

        cep->setInputMask(QStringLiteral("00.000-000;_"));
        cnpj->setInputMask(QStringLiteral(">NN.NNN.NNN/NNNN-00;_"));
        nasc->setInputMask(QStringLiteral("00/00/0000;_"));
        tipo->addItems({QStringLiteral("FÍSICA"), QStringLiteral("JURÍDICA")});
        isento->addItem(QStringLiteral("CONTRIBUINTE"), QStringLiteral("0"));
        isento->addItem(QStringLiteral("ISENTO "), QStringLiteral("1"));
        isento->addItem(QStringLiteral("NÃO CONTRIBUINTE"), QStringLiteral("2"));
        admissao->setMinimumDate(QDate(1900, 1, 1));
        ligados.liga(razao, QStringLiteral("RAZAO"));
        ligados.liga(cep, QStringLiteral("CEP"), Guarda::Digitos);
        ligados.liga(cnpj, QStringLiteral("CNPJ"));
        ligados.liga(codmun, QStringLiteral("CODMUN"), Guarda::Inteiro);
        ligados.liga(limite, QStringLiteral("LIMITE"), Guarda::Valor);
        ligados.liga(nasc, QStringLiteral("DT_NASC"), Guarda::Data);
        ligados.liga(tipo, QStringLiteral("TIPO"));
        ligados.liga(isento, QStringLiteral("ISENTO"));
        ligados.liga(ativo, QStringLiteral("ATIVO"));
        ligados.liga(obs, QStringLiteral("OBS"));
        ligados.liga(admissao, QStringLiteral("DT_ADMISSAO"));
    }

    // The row as the database holds it after a post, NULL as "<nulo>".
    QString gravado(const char *coluna, int codigo)
    {
        const QStringList v = this->coluna(QStringLiteral("select %1 from PESSOA where CODIGO = %2")
                                               .arg(QLatin1String(coluna))
                                               .arg(codigo));
        return v.value(0);
    }

    db::Query q{conn};
    QWidget janela;
    QLineEdit *razao = new QLineEdit(&janela);
    QLineEdit *cep = new QLineEdit(&janela);
    QLineEdit *cnpj = new QLineEdit(&janela);
    QLineEdit *codmun = new QLineEdit(&janela);
    QLineEdit *limite = new QLineEdit(&janela);
    QLineEdit *nasc = new QLineEdit(&janela);
    QComboBox *tipo = new QComboBox(&janela);
    QComboBox *isento = new QComboBox(&janela);
    QCheckBox *ativo = new QCheckBox(&janela);
    QPlainTextEdit *obs = new QPlainTextEdit(&janela);
    QDateEdit *admissao = new QDateEdit(&janela);
    CamposLigados ligados{q};
};

TEST_F(CamposLigadosTest, CarregaALinhaEEsvaziaSemLinha)
{
    ligados.carrega();
    EXPECT_EQ(razao->text(), "MARIA");
    EXPECT_EQ(cep->text(), "88.010-400");
    EXPECT_EQ(cnpj->text(), "12.345.678/0001-95");
    EXPECT_EQ(codmun->text(), "4205407");
    EXPECT_EQ(limite->text(), "1.234,56");
    EXPECT_EQ(nasc->text(), "29/02/2000");
    EXPECT_EQ(tipo->currentText(), "JURÍDICA");
    EXPECT_EQ(isento->currentText(), "ISENTO ");  // by its stored code
    EXPECT_TRUE(ativo->isChecked());
    EXPECT_EQ(obs->toPlainText(), "linha 1");
    EXPECT_EQ(admissao->date(), QDate(2026, 12, 12));

    const auto vazios = [&] {
        EXPECT_EQ(razao->text(), "");
        EXPECT_EQ(cep->text(), ".-");  // what Qt gives back of an empty mask
        EXPECT_EQ(codmun->text(), "");
        EXPECT_EQ(limite->text(), "");
        EXPECT_EQ(tipo->currentIndex(), -1);
        EXPECT_EQ(isento->currentIndex(), -1);
        EXPECT_FALSE(ativo->isChecked());
        EXPECT_EQ(obs->toPlainText(), "");
        EXPECT_EQ(admissao->date(), QDate(1900, 1, 1));
    };
    {
        SCOPED_TRACE("a row of NULLs");
        q.next();
        ligados.carrega();
        vazios();
        // An empty mask is an empty field: nothing to write, the row stays browsing.
        EXPECT_FALSE(ligados.guarda());
        EXPECT_EQ(q.state(), db::Query::State::Browse);
    }
    {
        SCOPED_TRACE("a closed query");
        q.first();
        ligados.carrega();
        q.close();
        ligados.carrega();
        vazios();
        EXPECT_FALSE(ligados.guarda());
    }
}

TEST_F(CamposLigadosTest, GuardaOQueMudouPondoALinhaEmEdicao)
{
    ligados.carrega();
    EXPECT_FALSE(ligados.guarda());
    EXPECT_EQ(q.state(), db::Query::State::Browse);

    razao->setText(QStringLiteral("JOÃO D'AVILA"));
    cep->setText(QStringLiteral("01310100"));
    cnpj->setText(QStringLiteral("12abc34501de35"));  // the letters of the new CNPJ, upper-cased
    codmun->setText(QStringLiteral(" 3550308 "));
    limite->setText(QStringLiteral("1.000,5"));
    nasc->setText(QStringLiteral("01022026"));
    tipo->setCurrentText(QStringLiteral("FÍSICA"));
    isento->setCurrentIndex(2);
    ativo->setChecked(false);
    obs->setPlainText(QStringLiteral("duas\nlinhas"));
    admissao->setDate(admissao->minimumDate());
    EXPECT_TRUE(ligados.guarda());
    EXPECT_EQ(q.state(), db::Query::State::Edit);
    q.post();

    const struct
    {
        const char *coluna;
        const char *valor;
    } esperados[] = {
        {"RAZAO", "JOÃO D'AVILA"}, {"CEP", "01310100"},        {"CNPJ", "12.ABC.345/01DE-35"},
        {"CODMUN", "3550308"},     {"LIMITE", "1000.5"},       {"DT_NASC", "01/02/2026"},
        {"TIPO", "FÍSICA"},        {"ISENTO", "2"},            {"ATIVO", "N"},
        {"OBS", "duas\nlinhas"},   {"DT_ADMISSAO", "<nulo>"},
    };
    for (const auto &e : esperados) {
        SCOPED_TRACE(e.coluna);
        EXPECT_EQ(gravado(e.coluna, 1), QString::fromUtf8(e.valor));
    }
}

TEST_F(CamposLigadosTest, GuardaSoOsCamposDeUmControle)
{
    ligados.carrega();
    razao->setText(QStringLiteral("OUTRO"));
    codmun->setText(QStringLiteral("1"));
    EXPECT_TRUE(ligados.guarda(razao));
    EXPECT_EQ(q.fieldByName(QStringLiteral("RAZAO")).asString(), "OUTRO");
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODMUN")).asInteger(), 4205407);
    EXPECT_EQ(ligados.controle(QStringLiteral("CODMUN")), codmun);
    EXPECT_EQ(ligados.coluna(isento), "ISENTO");
    EXPECT_EQ(ligados.controle(QStringLiteral("FOTO")), nullptr);
}

TEST_F(CamposLigadosTest, RecusaOQueAColunaNaoAceitaNomeandoOControle)
{
    struct Caso
    {
        QLineEdit *controle;
        QString texto;
        QString mensagem;
    };
    const Caso casos[] = {
        {codmun, QStringLiteral("12a"), QStringLiteral("Número inválido: 12a")},
        {limite, QStringLiteral("1,2,3"), QStringLiteral("Valor inválido: 1,2,3")},
        {nasc, QStringLiteral("31022026"), QStringLiteral("Data inválida: 31/02/2026")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        ligados.carrega();
        c.controle->setText(c.texto);
        try {
            ligados.guarda();
            ADD_FAILURE() << "accepted";
        } catch (const CampoRecusado &e) {
            EXPECT_EQ(e.controle, c.controle);
            EXPECT_EQ(QString::fromUtf8(e.what()), c.mensagem);
        }
        if (q.isEditing())
            q.cancel();
    }
    EXPECT_EQ(gravado("CODMUN", 1), "4205407");
}

} // namespace
} // namespace tavo::test
