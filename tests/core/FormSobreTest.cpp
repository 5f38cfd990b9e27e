// The about window: company, document and versions.

#include "JanelasComEmpresa.h"

#include "FormSobre.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

using namespace tavo;
using tavo::test::Janelas;

TEST_F(Janelas, SobreMostraEmpresaDocumentoEVersoes)
{
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("12345678901"), QStringLiteral("CNPJ/CPF: 123.456.789-01")},
        {QStringLiteral("12345678000195"), QStringLiteral("CNPJ/CPF: 12.345.678/0001-95")},
        {QStringLiteral("12.345.678/0001-95"), QStringLiteral("CNPJ/CPF: 12.345.678/0001-95")},
    };
    for (const auto &caso : casos) {
        const QString &cnpj = caso.first;
        const QString &esperado = caso.second;
        SCOPED_TRACE(cnpj.toStdString());
        empresa(QStringLiteral("F"), QStringLiteral("PIZZARIA BOA LTDA"), cnpj);
        dialogs.onWindow(QStringLiteral("FormSobre"), [&](QDialog &d) {
            auto &s = static_cast<TFormSobre &>(d);
            EXPECT_EQ(s.windowTitle(), QStringLiteral("Informações do Tavo Delivery"));
            EXPECT_EQ(s.LabelEmpresa->text(), QStringLiteral("PIZZARIA BOA LTDA"));
            EXPECT_EQ(s.LabelCnpj->text(), esperado);
            EXPECT_EQ(s.LabelVersaoArquivo->text(), QStringLiteral("2.0.25.52"));
            EXPECT_EQ(s.LabelVersaoAplicacao->text(), s.LabelVersaoArquivo->text());
            const QDateTime data = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
            EXPECT_EQ(s.LabelDataExecutavel->text(), data.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        });
        MostraSobre();
    }
}
