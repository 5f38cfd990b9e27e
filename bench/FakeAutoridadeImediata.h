#pragma once

// The authority answering at once: authorised, the processed document being the signed one with
// its protocol and digest, so the figures are the program's own work without a network.

#include "nfe/NfeEngineImpl.h"

namespace bench {

class FakeAutoridadeImediata : public tavo::nfe::NfeEngineImpl
{
public:
    tavo::nfe::RetornoServico enviar(const tavo::nfe::DocumentoAssinado &d, int) override
    {
        tavo::nfe::RetornoServico r;
        r.cStat = 100;
        r.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
        r.protocolo = QStringLiteral("135260000000001");
        r.chave = d.chave;
        r.xmlRetorno = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>BENCH</verAplic><chNFe>"
            + d.chave.toLatin1() + "</chNFe><dhRecbto>2026-12-12T20:15:00-03:00</dhRecbto><nProt>135260000000001"
            "</nProt><digVal>" + d.digestValue.toLatin1() + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da "
            "NF-e</xMotivo></infProt></protNFe>";
        return r;
    }
};

} // namespace bench
