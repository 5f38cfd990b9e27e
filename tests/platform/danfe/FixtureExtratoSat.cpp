#include "FixtureExtratoSat.h"

#include "sat/EmuladorSat.h"
#include "sat/SatEngine.h"
#include "sys/Clock.h"

namespace tavo::danfe::teste {

namespace {

Currency v(const char *t) { return *Currency::parse(QString::fromUtf8(t)); }

sat::ItemCFe item(const char *codigo, const char *descricao, const char *qtd, const char *preco)
{
    sat::ItemCFe i;
    i.cProd = QString::fromUtf8(codigo);
    i.xProd = QString::fromUtf8(descricao);
    i.NCM = QStringLiteral("21069090");
    i.CFOP = QStringLiteral("5102");
    i.uCom = QStringLiteral("UN");
    i.qCom = v(qtd);
    i.vUnCom = v(preco);
    i.orig = QStringLiteral("0");
    i.csosn = QStringLiteral("102");
    i.cstPis = QStringLiteral("49");
    i.cstCofins = QStringLiteral("49");
    return i;
}

} // namespace

QByteArray cfeDoEmulador()
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(20, 30, 15)));
    sat::ConfiguracaoSat c;
    c.modelo = sat::ModeloSat::Emulador;
    c.codigoAtivacao = QStringLiteral("12345678");
    c.identificacao.cnpjSoftwareHouse = QStringLiteral("16716114000172");
    c.identificacao.signAC = QStringLiteral("ASSINATURA DO APLICATIVO");
    c.identificacao.cnpjEmitente = QStringLiteral("12345678000195");
    c.identificacao.ieEmitente = QStringLiteral("111222333444");
    c.identificacao.numeroCaixa = 3;
    sat::SatEngine motor;
    motor.configura(c);
    motor.inicializar();

    sat::CupomCFe cupom;
    cupom.destCpf = QStringLiteral("52998224725");
    cupom.destNome = QStringLiteral("JOANA PEREIRA");
    sat::ItemCFe pizza = item("1", "PIZZA MUSSARELA GRANDE COM BORDA RECHEADA DE CATUPIRY", "2", "45,90");
    pizza.cEAN = QStringLiteral("7891000100103");
    pizza.vDesc = v("4,59");
    pizza.vItem12741 = v("12,40");
    sat::ItemCFe refri = item("2", "REFRIGERANTE 2L", "1", "12,00");
    refri.vOutro = v("0,50");
    refri.vItem12741 = v("3,10");
    cupom.itens = {pizza, refri};
    cupom.vAcresSubtot = v("6,00");
    cupom.vCFeLei12741 = v("15,50");
    cupom.pagamentos = {{QStringLiteral("01"), v("100,00")}, {QStringLiteral("03"), v("10,00")}};
    cupom.infCpl = QStringLiteral("Pedido 1234 - entrega");
    const sat::RespostaSat r = motor.enviarVenda(cupom);
    Clock::setFixed(QDateTime());
    return r.xml;
}

} // namespace tavo::danfe::teste
