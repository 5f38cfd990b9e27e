#include "ImpressorasDoSistema.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "dialog/DialogSeam.h"
#include "report/Relatorio.h"

namespace tavo::ui {

namespace {

void preparaImpressora(QPrinter &printer, const report::Documento &documento)
{
    printer.setFullPage(true);
    printer.setPageLayout(documento.pagina);
}

class ImpressorasDoSistema : public report::Impressoras
{
public:
    QString imprime(const QString &fila, const report::Documento &documento) override
    {
        const QPrinterInfo info = fila.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                 : QPrinterInfo::printerInfo(fila);
        if (info.isNull())
            return fila.isEmpty()
                       ? QStringLiteral("Nenhuma impressora padrão está configurada neste computador.")
                       : QStringLiteral("A impressora \"%1\" não foi encontrada.").arg(fila);
        QPrinter printer(info, QPrinter::HighResolution);
        preparaImpressora(printer, documento);
        if (!documento.pinta(printer))
            return QStringLiteral("Não foi possível imprimir na impressora \"%1\".")
                .arg(info.printerName());
        return {};
    }

    void visualiza(QWidget *pai, const report::Documento &documento) override
    {
        QPrinter printer(QPrinter::HighResolution);
        preparaImpressora(printer, documento);
        QPrintPreviewDialog dialogo(&printer, pai);
        dialogo.setObjectName(QStringLiteral("VisualizaRelatorio"));
        QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                         [&documento](QPrinter *alvo) {
                             preparaImpressora(*alvo, documento);
                             documento.pinta(*alvo);
                         });
        dialogs().exec(dialogo);
    }
};

} // namespace

void usaImpressorasDoSistema()
{
    static ImpressorasDoSistema sistema;
    report::setImpressoras(&sistema);
}

} // namespace tavo::ui
