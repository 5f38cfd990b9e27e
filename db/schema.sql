/* The shared database of the delivery program and its back-office sibling.
   Firebird 3, dialect 3, default character set WIN1252. Choices made where the
   program's own use left a type or a length open are listed in docs/schema.md.

   Applied in one go by TavoBase (and the tests' template): each statement is
   committed as it runs, as isql does with DDL. */

/* Core settings, users, back-office tables, fiscal-bookkeeping staging and
   bank slips. Firebird 3, dialect 3; the database's default character set
   is WIN1252. No foreign-key constraints: the back office deletes and
   relinks rows (receivables, rights of deleted users, staged registers) in
   ways that constraints would refuse. */

/* ---------------------------------------------------------------- */
/* Company, settings rows and terminals                              */
/* ---------------------------------------------------------------- */

CREATE TABLE EMPRESA (
    CODIGO                      INTEGER NOT NULL,
    RAZAO                       VARCHAR(100),
    FANTASIA                    VARCHAR(100),
    TIPO                        VARCHAR(10),
    CNPJ                        VARCHAR(20),
    IE                          VARCHAR(20),
    IM                          VARCHAR(20),
    ENDERECO                    VARCHAR(100),
    NUMERO                      VARCHAR(10),
    COMPLEMENTO                 VARCHAR(60),
    BAIRRO                      VARCHAR(60),
    /* copied into PESSOA.MUNICIPIO and ENDERECO.MUNICIPIO on new rows */
    CIDADE                      VARCHAR(60),
    UF                          CHAR(2),
    CEP                         VARCHAR(10),
    FONE                        VARCHAR(20),
    FAX                         VARCHAR(20),
    EMAIL                       VARCHAR(100),
    SITE                        VARCHAR(100),
    LOGOMARCA                   BLOB SUB_TYPE BINARY,
    FUNDACAO                    DATE,
    ID_UF                       INTEGER,
    ID_CIDADE                   INTEGER,
    USU_CAD                     INTEGER,
    USU_ATU                     INTEGER,
    ID_PLANO_TRANSFERENCIA_C    INTEGER,
    ID_PLANO_TRANSFERENCIA_D    INTEGER,
    ID_CAIXA_GERAL              INTEGER,
    ID_PLANO_VENDA              INTEGER,
    ID_PLANO_TAXA_CARTAO        INTEGER,
    ID_PLANO_CONTA_DEVOLUCAO    INTEGER,
    ID_PLA_CONTA_FICHA_CLI      INTEGER,
    ID_PLANO_CONTA_RETIRADA     INTEGER,
    ID_PLANO_ABERTURA           INTEGER,
    CRT                         INTEGER,
    CFOP                        VARCHAR(4),
    CSOSN                       VARCHAR(5),
    CST_ICMS                    VARCHAR(3),
    CST_ENTRADA                 VARCHAR(3),
    CST_SAIDA                   VARCHAR(3),
    CST_IPI                     VARCHAR(3),
    ALIQ_ICMS                   NUMERIC(18,2),
    ALIQ_PIS                    NUMERIC(18,2),
    ALIQ_COF                    NUMERIC(18,2),
    ALIQ_IPI                    NUMERIC(18,2),
    LIMITE_DIARIO               INTEGER,
    PRAZO_MAXIMO                INTEGER,
    N_INICIAL_NFCE              INTEGER,
    N_INICIAL_NFE               INTEGER,
    EMPRESA_PADRAO              INTEGER,
    CARENCIA_JUROS              INTEGER,
    JUROS_DIA                   NUMERIC(18,4),
    MULTI_IDIOMA                CHAR(1),
    EXCLUI_PDV                  CHAR(1),
    CHECA_LIMITE                CHAR(1),
    SOM_PDV                     CHAR(1),
    PESQUISA_POR_CODBARRA       CHAR(1),
    PESQUISA_POR_PARTE          CHAR(1),
    BLOQUEAR_CPF                CHAR(1),
    RECIBO_VIAS                 CHAR(1),
    BLOQUEAR_ESTOQUE_NEGATIVO   CHAR(1),
    USA_PDV                     CHAR(1),
    EXIBE_RESUMO_CAIXA          CHAR(1),
    EXIBE_ESTOQUE_FISCAL        CHAR(1),
    CHECA_ESTOQUE_FISCAL        CHAR(1),
    CAIXA_RAPIDO                CHAR(1),
    IMP_F5                      CHAR(1),
    IMP_F6                      CHAR(1),
    MOSTRA_RESUMO_CAIXA         CHAR(1),
    RECOLHE_FCP                 CHAR(1),
    CAIXA_UNICO                 CHAR(1),
    BLOQUEAR_PRECO              CHAR(1),
    ENVIAR_EMAIL_NFE            CHAR(1),
    ENVIAR_WHATSAPP             CHAR(1),
    /* record default of a new company */
    LANCAR_CARTAO_CREDITO       CHAR(1),
    /* read by payment finishing; a separate column from the one above */
    LANCAR_CARTAO_CR            CHAR(1),
    LANCA_PIX_CR                CHAR(1),
    TABELA_PRECO                CHAR(1),
    DESCONTO_PROD_PROMO         CHAR(1),
    TRANSPORTADORA              CHAR(1),
    VENDA_SEMENTE               CHAR(1),
    INFORMAR_GTIN               CHAR(1),
    DELIVERY                    CHAR(1),
    RESTAURANTE                 CHAR(1),
    RESPONSAVEL_TECNICO         CHAR(1),
    OBSFISCO                    VARCHAR(500),
    OBSNFCE                     VARCHAR(500),
    OBS_CARNE                   VARCHAR(200),
    CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO)
);

/* The support settings row; the first row is the one read. */
CREATE TABLE CONFIG (
    EMPRESA                     VARCHAR(100),
    CNPJ                        VARCHAR(20),
    CONTATO                     VARCHAR(60),
    FONE1                       VARCHAR(20),
    FONE2                       VARCHAR(20),
    EMAIL_SUPORTE               VARCHAR(100),
    SITE                        VARCHAR(100),
    URL_API_EVOLUTION           VARCHAR(200),
    APIKEY_EVOLUTION            VARCHAR(200)
);

/* Messaging gateway settings; texts in UTF8 because the settings window
   invites emoji. */
CREATE TABLE CONFIGURACAO_WHATS (
    CODIGO                      INTEGER NOT NULL,
    NOME_INSTANCIA              VARCHAR(100) CHARACTER SET UTF8,
    NUMERO_TELEFONE             VARCHAR(20) CHARACTER SET UTF8,
    INSTANCIA_CRIADA            VARCHAR(5) CHARACTER SET UTF8,
    QRCODE                      BLOB SUB_TYPE TEXT CHARACTER SET UTF8,
    MENSAGEM_CABECALHO          VARCHAR(350) CHARACTER SET UTF8,
    MENSAGEM_FIM                VARCHAR(150) CHARACTER SET UTF8,
    MENSAGEM_FINAL_DELIVERY     VARCHAR(500) CHARACTER SET UTF8,
    CONSTRAINT PK_CONFIGURACAO_WHATS PRIMARY KEY (CODIGO)
);

CREATE TABLE CONFIGURA_PIX (
    CODIGO                      INTEGER NOT NULL,
    TIPO_CHAVE                  VARCHAR(10),
    CHAVE_PIX                   VARCHAR(150),
    BANCO_RECEBER               VARCHAR(60),
    BENEFICIARIO                VARCHAR(80),
    IDENTIFICACAO               VARCHAR(20),
    CIDADE                      VARCHAR(60),
    DATA_CADASTRO               DATE,
    SITUACAO                    VARCHAR(10),
    CONSTRAINT PK_CONFIGURA_PIX PRIMARY KEY (CODIGO)
);

/* Fiscal, e-mail and default-party settings of a company, found by
   EMPRESA. Pack library settings keep the ordinal or the name. */
CREATE TABLE VENDAS_PARAMETROS (
    EMPRESA                     INTEGER,
    UF                          CHAR(2),
    AMBIENTE                    INTEGER,
    TIPO_EMISSAO                INTEGER,
    FORMAEMISSAO                INTEGER,
    MODELODF                    INTEGER,
    VERSAODF                    INTEGER,
    VERSAOQRCODE                INTEGER,
    VERSAONFE                   INTEGER,
    SSL_TIPO                    INTEGER,
    CRYPTLIB                    VARCHAR(20),
    HTTPLIB                     VARCHAR(20),
    XMLSIGN                     VARCHAR(20),
    SERIE                       VARCHAR(10),
    SERIE_NFE                   INTEGER,
    AGUARDAR                    INTEGER,
    INTERVALO                   INTEGER,
    TENTATIVAS                  INTEGER,
    ATUALIZARXML                CHAR(1),
    VISUALIZAERROSCHEMA         CHAR(1),
    RETIRARACENTOS              CHAR(1),
    SALVARGERAL                 CHAR(1),
    VISUALIZAR                  CHAR(1),
    SALVARSOAP                  CHAR(1),
    AJUSTARAUTO                 CHAR(1),
    SALVARARQUIVO               CHAR(1),
    PASTAMENSAL                 CHAR(1),
    LITERAL                     CHAR(1),
    EMISSAOPATHNFE              CHAR(1),
    SALVARPATHEVENTO            CHAR(1),
    SEPARARPORCNPJ              CHAR(1),
    SEPARARPORMODELO            CHAR(1),
    FAZENTREGA                  CHAR(1),
    FORMATOALERTA               VARCHAR(100),
    PESQUISA                    VARCHAR(30),
    CLIENTE_PADRAO              INTEGER,
    VENDEDOR_PADRAO             INTEGER,
    CAMINHO_CERTIFICADO         VARCHAR(255),
    NUMEROSERIECERTFICADO       VARCHAR(100),
    SENHACERTIFICADO            VARCHAR(100),
    PROXY_HOST                  VARCHAR(100),
    PROXY_PORTA                 VARCHAR(10),
    PROXY_USUARIO               VARCHAR(60),
    PROXY_SENHA                 VARCHAR(60),
    IDTOKEN                     VARCHAR(10),
    TOKEN                       VARCHAR(60),
    LOGOMARCA                   VARCHAR(255),
    TIPO_APLICATIVO             CHAR(1),
    PATHSALVAR                  VARCHAR(255),
    PATHSCHEMAS                 VARCHAR(255),
    PATHNFE                     VARCHAR(255),
    PATHCAN                     VARCHAR(255),
    PATHINUTI                   VARCHAR(255),
    PATHEVENTO                  VARCHAR(255),
    PATHPDF                     VARCHAR(255),
    PATHSCHEMAS_NFE             VARCHAR(255),
    PATHCCE_NFE                 VARCHAR(255),
    PATHCAN_NFE                 VARCHAR(255),
    PATHINUTI_NFE               VARCHAR(255),
    PATHEVENTO_NFE              VARCHAR(255),
    PATHPDF_NFE                 VARCHAR(255),
    PATHSALVARNFE               VARCHAR(255),
    PATHENVIADA_NFE             VARCHAR(255),
    CODIGO_ATIVACAO             VARCHAR(50),
    /* the commercial application's signature is a long base64 text */
    CODIGO_VINCULACAO           VARCHAR(400),
    CFE_VERSAO                  VARCHAR(10),
    PASTA_CFE_VENDA             VARCHAR(255),
    PASTA_CFE_CANCELAMENTO      VARCHAR(255),
    PASTA_CFE_ENVIO             VARCHAR(255),
    PASTA_CFE_SCHEMA            VARCHAR(255),
    MFE_INPUT                   VARCHAR(255),
    MFE_OUTPUT                  VARCHAR(255),
    VERSAO_CTE                  INTEGER,
    PATH_SALVAR_CTE             VARCHAR(255),
    PATH_SCHEMA_CTE             VARCHAR(255),
    PATH_ENVIADAS_CTE           VARCHAR(255),
    PATH_INU_CTE                VARCHAR(255),
    PATH_EVENTO_CTE             VARCHAR(255),
    PATH_PDF_CTE                VARCHAR(255),
    MDFE_VERSAO                 INTEGER,
    MDFE_PATH_MDFE              VARCHAR(255),
    MDFE_PATH_EVENTO            VARCHAR(255),
    MDFE_PATH_SALVAR            VARCHAR(255),
    MDFE_PATH_SCHEMA            VARCHAR(255),
    MDFE_PATH_PDF               VARCHAR(255),
    EMAILUSER                   VARCHAR(100),
    /* stored enciphered: 2 + 2n hex digits for n characters */
    EMAILSENHA                  VARCHAR(200),
    EMAILHOST                   VARCHAR(100),
    EMAILPORTA                  VARCHAR(10),
    EMAILSSL                    CHAR(1),
    EMAILTLS                    CHAR(1)
);

/* One row per computer, found by its NetBIOS name. Printer settings
   that the printers read "as text, default when not a number" are text. */
CREATE TABLE VENDAS_TERMINAIS (
    NOME                        VARCHAR(35) NOT NULL,
    EMPRESA                     INTEGER,
    IP                          VARCHAR(50),
    RETAGUARDA                  VARCHAR(100),
    DELIVERY                    VARCHAR(3),
    FOOD                        VARCHAR(3),
    PDV                         VARCHAR(3),
    EH_CAIXA                    CHAR(1),
    IMPRIME                     CHAR(1),
    USAGAVETA                   CHAR(1),
    SERIE                       VARCHAR(10),
    NUMERACAO_INICIAL           INTEGER,
    NVIAS                       INTEGER,
    VERSAO                      INTEGER,
    DATA_VERSAO                 TIMESTAMP,
    TIPOIMPRESSORA              CHAR(1),
    MODELO                      VARCHAR(30),
    PORTA                       VARCHAR(100),
    VELOCIDADE                  INTEGER,
    PAGINA_CODIGO               VARCHAR(10),
    COLUNAS                     VARCHAR(10),
    LINHAS_ENTRE_CUPOM          VARCHAR(10),
    ESPACO_ENTRE_LINHAS         VARCHAR(10),
    L1                          VARCHAR(10),
    L2                          VARCHAR(10),
    L3                          VARCHAR(10),
    L4                          VARCHAR(10),
    LARGURA_BOBINA              INTEGER,
    TAMANHO_FONTE               INTEGER,
    MARGEM_ESQUERDA             NUMERIC(18,2),
    MARGEM_DIREITA              NUMERIC(18,2),
    MARGEM_INFERIOR             NUMERIC(18,2),
    MARGEM_SUPERIOR             NUMERIC(18,2),
    QRCODE_LATERAL              CHAR(1),
    TIPO_SAT_DLL                VARCHAR(30),
    CAMINHO_SAT_DLL             VARCHAR(255),
    MODELO_SAT_DLL              VARCHAR(30),
    CONSTRAINT PK_VENDAS_TERMINAIS PRIMARY KEY (NOME)
);

/* Read on a connection of its own by the update prompt. */
CREATE TABLE VERSAO (
    CODIGO                      INTEGER NOT NULL,
    NOME_SISTEMA                VARCHAR(60),
    DATA_ATUALIZACAO            DATE,
    VERSAO_SERVIDOR             INTEGER,
    ANO                         VARCHAR(10),
    MENSAGEM                    BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_VERSAO PRIMARY KEY (CODIGO)
);

/* ---------------------------------------------------------------- */
/* Lookups kept by the back office                                   */
/* ---------------------------------------------------------------- */

/* CODIGO is the national statistics code of the city; DESCRICAO is
   copied into the MUNICIPIO of people and addresses. */
CREATE TABLE CIDADE (
    CODIGO                      INTEGER NOT NULL,
    DESCRICAO                   VARCHAR(60),
    UF                          CHAR(2),
    CODUF                       INTEGER,
    CONSTRAINT PK_CIDADE PRIMARY KEY (CODIGO)
);

/* One rate column per destination state; PI and TO are P_I and T_O
   (TO is a reserved word). */
CREATE TABLE TABELA_ICMS (
    ORIGEM                      CHAR(2),
    AC                          NUMERIC(18,2),
    AL                          NUMERIC(18,2),
    AM                          NUMERIC(18,2),
    AP                          NUMERIC(18,2),
    BA                          NUMERIC(18,2),
    CE                          NUMERIC(18,2),
    DF                          NUMERIC(18,2),
    ES                          NUMERIC(18,2),
    GO                          NUMERIC(18,2),
    MA                          NUMERIC(18,2),
    MG                          NUMERIC(18,2),
    MS                          NUMERIC(18,2),
    MT                          NUMERIC(18,2),
    PA                          NUMERIC(18,2),
    PB                          NUMERIC(18,2),
    PE                          NUMERIC(18,2),
    P_I                         NUMERIC(18,2),
    PR                          NUMERIC(18,2),
    RJ                          NUMERIC(18,2),
    RN                          NUMERIC(18,2),
    RO                          NUMERIC(18,2),
    RR                          NUMERIC(18,2),
    RS                          NUMERIC(18,2),
    SC                          NUMERIC(18,2),
    SE                          NUMERIC(18,2),
    SP                          NUMERIC(18,2),
    T_O                         NUMERIC(18,2)
);

/* Tax-burden table as published: rates are text with a decimal point.
   CODIGO (the NCM) repeats across EX and TIPO, so it is not a key. */
CREATE TABLE IBPT (
    CODIGO                      VARCHAR(10),
    EX                          VARCHAR(3),
    TIPO                        VARCHAR(1),
    DESCRICAO                   VARCHAR(500),
    NACIONALFEDERAL             VARCHAR(10),
    IMPORTADOSFEDERAL           VARCHAR(10),
    ESTADUAL                    VARCHAR(10),
    MUNICIPAL                   VARCHAR(10),
    VIGENCIAINICIO              VARCHAR(10),
    VIGENCIAFIM                 VARCHAR(10),
    CHAVE                       VARCHAR(10),
    VERSAO                      VARCHAR(10),
    FONTE                       VARCHAR(50)
);

CREATE TABLE CFOP (
    CODIGO                      VARCHAR(4) NOT NULL,
    MOV_ES                      CHAR(1),
    TIPO                        CHAR(1),
    CONSTRAINT PK_CFOP PRIMARY KEY (CODIGO)
);

/* CODIGO is the unit abbreviation itself. */
CREATE TABLE UNIDADE (
    CODIGO                      VARCHAR(3) NOT NULL,
    DESCRICAO                   VARCHAR(50),
    CONSTRAINT PK_UNIDADE PRIMARY KEY (CODIGO)
);

CREATE TABLE MARCA (
    CODIGO                      INTEGER NOT NULL,
    DESCRICAO                   VARCHAR(50),
    CONSTRAINT PK_MARCA PRIMARY KEY (CODIGO)
);

CREATE TABLE MESAS (
    CODIGO                      INTEGER NOT NULL,
    SITUACAO                    CHAR(1),
    CONSTRAINT PK_MESAS PRIMARY KEY (CODIGO)
);

/* Chart of accounts. */
CREATE TABLE PLANO (
    CODIGO                      INTEGER NOT NULL,
    DESCRICAO                   VARCHAR(30),
    DC                          CHAR(1),
    CONSTRAINT PK_PLANO PRIMARY KEY (CODIGO)
);

/* ---------------------------------------------------------------- */
/* Cash ledger and person accounts                                   */
/* ---------------------------------------------------------------- */

/* The general cash ledger. CODIGO is the largest plus one, taken again
   at post time. HISTORICO is 150, not 50: the closing row writes
   "FECHAMENTO DO CX:" + till name (40) + "-" + user name (30) + "-" +
   date and time. */
CREATE TABLE CAIXA (
    CODIGO                      INTEGER NOT NULL,
    EMPRESA                     INTEGER NOT NULL,
    EMISSAO                     DATE,
    HORA_EMISSAO                TIME,
    DT_CADASTRO                 DATE,
    DOC                         VARCHAR(30),
    FKPLANO                     INTEGER,
    FKCONTA                     INTEGER,
    FK_CONTA1                   INTEGER,
    FK_PAI                      INTEGER,
    HISTORICO                   VARCHAR(150),
    ENTRADA                     NUMERIC(18,2),
    SAIDA                       NUMERIC(18,2),
    SALDO                       NUMERIC(18,2),
    TRANSFERENCIA               INTEGER,
    BLOQUEADO                   CHAR(1),
    TIPO_MOVIMENTO              VARCHAR(2),
    FPG                         INTEGER,
    ECARTAO                     CHAR(1),
    ID_USUARIO                  INTEGER,
    FKVENDA                     INTEGER,
    FKRECEBER                   INTEGER,
    FKCOMPRA                    INTEGER,
    FKPAGAR                     INTEGER,
    FK_FICHA_CLI                INTEGER,
    FK_DEVOLUCAO                INTEGER,
    FK_CARTAO                   INTEGER,
    FK_OS                       INTEGER,
    FK_NFE                      INTEGER,
    ID_SUBCAIXA                 INTEGER,
    VISIVEL                     CHAR(1),
    RESUMO_CAIXA                CHAR(1),
    CONSTRAINT PK_CAIXA PRIMARY KEY (CODIGO)
);

CREATE TABLE PESSOA_CONTA (
    CODIGO                      INTEGER NOT NULL,
    FKEMPRESA                   INTEGER,
    FKVENDA                     INTEGER,
    CONSTRAINT PK_PESSOA_CONTA PRIMARY KEY (CODIGO)
);

CREATE TABLE CPAGAR (
    FKFORNECE                   INTEGER,
    FLAG                        CHAR(1)
);

/* ---------------------------------------------------------------- */
/* Screen translation and screen registry                            */
/* ---------------------------------------------------------------- */

CREATE TABLE TRADUTOR (
    CODIGO                      INTEGER NOT NULL,
    CODIGO_IDIOMA               INTEGER,
    TELA                        VARCHAR(50),
    OBJETO                      VARCHAR(50),
    TEXTO_PT_BR                 VARCHAR(50),
    TEXTO_TRADUZIDO             VARCHAR(50),
    CONSTRAINT PK_TRADUTOR PRIMARY KEY (CODIGO)
);

CREATE TABLE IDIOMAS (
    CODIGO                      INTEGER NOT NULL,
    DESCRICAO                   VARCHAR(50),
    CONSTRAINT PK_IDIOMAS PRIMARY KEY (CODIGO)
);

CREATE TABLE TELAS (
    CODIGO                      INTEGER NOT NULL,
    NIVEL                       SMALLINT,
    PAI                         SMALLINT,
    FLAG                        CHAR(1),
    TELA                        VARCHAR(100),
    NOME                        VARCHAR(100),
    GRUPO                       VARCHAR(100),
    CONSTRAINT PK_TELAS PRIMARY KEY (CODIGO)
);

/* ---------------------------------------------------------------- */
/* User-control engine: users and profiles share UCTABUSERS          */
/* ---------------------------------------------------------------- */

CREATE TABLE UCTABUSERS (
    UCIDUSER                    INTEGER NOT NULL,
    UCUSERNAME                  VARCHAR(30),
    UCLOGIN                     VARCHAR(30),
    UCPASSWORD                  VARCHAR(250),
    UCEMAIL                     VARCHAR(150),
    UCPRIVILEGED                INTEGER,
    /* a user's profile; NULL once the profile is deleted */
    UCPROFILE                   INTEGER,
    UCUSEREXPIRED               INTEGER,
    UCUSERDAYSSUN               INTEGER,
    UCINATIVE                   INTEGER,
    /* 'U' user, 'P' profile */
    UCTYPEREC                   CHAR(1),
    UCKEY                       VARCHAR(250),
    UCPASSEXPIRED               VARCHAR(10),
    /* compressed picture as Base64 text */
    UCIMAGE                     BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_UCTABUSERS PRIMARY KEY (UCIDUSER)
);

/* Rights rows are deleted and rewritten as a whole, and may outlive the
   user they name: no key. */
CREATE TABLE UCTABRIGHTS (
    UCIDUSER                    INTEGER,
    UCMODULE                    VARCHAR(50),
    UCCOMPNAME                  VARCHAR(100),
    UCFORMNAME                  VARCHAR(100),
    UCKEY                       VARCHAR(250)
);

CREATE TABLE UCTABRIGHTSEX (
    UCIDUSER                    INTEGER,
    UCMODULE                    VARCHAR(50),
    UCCOMPNAME                  VARCHAR(100),
    UCFORMNAME                  VARCHAR(100),
    UCKEY                       VARCHAR(250)
);

CREATE TABLE UCTABUSERSLOGGED (
    UCIDLOGON                   VARCHAR(38) NOT NULL,
    UCIDUSER                    INTEGER,
    UCAPPLICATIONID             VARCHAR(50),
    UCMACHINENAME               VARCHAR(50),
    UCDATA                      TIMESTAMP,
    CONSTRAINT PK_UCTABUSERSLOGGED PRIMARY KEY (UCIDLOGON)
);

/* ---------------------------------------------------------------- */
/* Back-office documents this program reads or touches up            */
/* ---------------------------------------------------------------- */

/* Purchases: the key is ID, not CODIGO. */
CREATE TABLE COMPRA (
    ID                          INTEGER NOT NULL,
    EMPRESA                     INTEGER,
    FORNECEDOR                  INTEGER,
    NOME                        VARCHAR(100),
    DTEMISSAO                   DATE,
    DTENTRADA                   DATE,
    STATUS                      CHAR(1),
    MODELO                      VARCHAR(2),
    EHFISCAL                    CHAR(1),
    NR_NOTA                     VARCHAR(20),
    SERIE                       VARCHAR(10),
    CHAVE                       VARCHAR(50),
    TOTAL                       NUMERIC(18,2),
    DESCONTO                    NUMERIC(18,2),
    SUBTOTAL                    NUMERIC(18,2),
    SEGURO                      NUMERIC(18,2),
    DESPESAS                    NUMERIC(18,2),
    FRETE                       NUMERIC(18,2),
    BASE_ICM                    NUMERIC(18,2),
    TOTAL_ICM                   NUMERIC(18,2),
    BASE_ST                     NUMERIC(18,2),
    TOTAL_ST                    NUMERIC(18,2),
    TOTAL_IPI                   NUMERIC(18,2),
    TOTAL_PIS                   NUMERIC(18,2),
    TOTAL_COF                   NUMERIC(18,2),
    CONSTRAINT PK_COMPRA PRIMARY KEY (ID)
);

/* DESCRICAO receives PRODUTO.DESCRICAO. */
CREATE TABLE COMPRA_ITENS (
    FK_COMPRA                   INTEGER,
    ITEM                        INTEGER,
    FK_PRODUTO                  INTEGER,
    DESCRICAO                   VARCHAR(120),
    QTD                         NUMERIC(18,3),
    E_MEDIO                     NUMERIC(18,3),
    BLOQUEADO                   CHAR(1),
    VL_ITEM                     NUMERIC(18,2),
    DESCONTO                    NUMERIC(18,2),
    SEGURO                      NUMERIC(18,2),
    DESPESA                     NUMERIC(18,2),
    FRETE1                      NUMERIC(18,2),
    CFOP                        VARCHAR(4),
    CST_ICM                     VARCHAR(3),
    BASE_ICMS                   NUMERIC(18,2),
    ALIQ_ICMS                   NUMERIC(18,2),
    VL_ICMS                     NUMERIC(18,2),
    BASE_ST                     NUMERIC(18,2),
    ALIQ_ST                     NUMERIC(18,2),
    VL_ST                       NUMERIC(18,2),
    CST_IPI                     VARCHAR(3),
    BASE_IPI                    NUMERIC(18,2),
    ALIQ_IPI                    NUMERIC(18,2),
    VL_IPI                      NUMERIC(18,2),
    CST_PIS                     VARCHAR(2),
    BASE_PIS                    NUMERIC(18,2),
    ALIQ_PIS                    NUMERIC(18,2),
    VL_PIS                      NUMERIC(18,2),
    CST_COF                     VARCHAR(2),
    BASE_COF                    NUMERIC(18,2),
    ALIQ_COF                    NUMERIC(18,2),
    VL_COF                      NUMERIC(18,2)
);

CREATE TABLE COMPRA_GRADE (
    FK_COMPRA                   INTEGER,
    FK_PRODUTO                  INTEGER,
    FK_GRADE                    INTEGER,
    QTD                         NUMERIC(18,3),
    PRECO                       NUMERIC(18,2)
);

CREATE TABLE DEVOLUCAO_COMPRA_D (
    FK_DEVOLUCAO_COMPRA_M       INTEGER,
    ID_PRODUTO                  INTEGER,
    QTD_DEVOLVIDA               NUMERIC(18,3)
);

CREATE TABLE DEVOLUCAO_COMPRA_GRADE (
    FK_DEVOLUCAO                INTEGER,
    FK_PRODUTO                  INTEGER,
    FK_GRADE                    INTEGER,
    QTD_DEVOLVIDA               NUMERIC(18,3)
);

/* Invoices (NF-e) of the back office. NUMERO is numbered per SERIE and
   FKEMPRESA; lines and ledger rows link to it by NUMERO. */
CREATE TABLE NFE_MASTER (
    CODIGO                      INTEGER NOT NULL,
    NUMERO                      INTEGER,
    SERIE                       VARCHAR(10),
    FKEMPRESA                   INTEGER,
    ID_EMITENTE                 INTEGER,
    ID_CLIENTE                  INTEGER,
    NOME                        VARCHAR(100),
    FK_VENDEDOR                 INTEGER,
    FKVENDA                     INTEGER,
    DATA_EMISSAO                DATE,
    MOVIMENTO                   CHAR(1),
    CFOP                        VARCHAR(4),
    SITUACAO                    CHAR(1),
    GERA_ES                     CHAR(1),
    FLAG                        CHAR(1),
    CHAVE                       VARCHAR(50),
    PROTOCOLO                   VARCHAR(50),
    XML                         BLOB SUB_TYPE TEXT,
    SUBTOTAL                    NUMERIC(18,2),
    DESCONTO                    NUMERIC(18,2),
    DESPESAS                    NUMERIC(18,2),
    FRETE                       NUMERIC(18,2),
    OUTROS                      NUMERIC(18,2),
    SEGURO                      NUMERIC(18,2),
    TOTAL                       NUMERIC(18,2),
    BASEICMS                    NUMERIC(18,2),
    TOTALICMS                   NUMERIC(18,2),
    BASE_ST                     NUMERIC(18,2),
    TOTAL_ST                    NUMERIC(18,2),
    TOTAL_IPI                   NUMERIC(18,2),
    TOTALICMSPIS                NUMERIC(18,2),
    TOTALICMSCOFINS             NUMERIC(18,2),
    CONSTRAINT PK_NFE_MASTER PRIMARY KEY (CODIGO)
);

CREATE TABLE NFE_DETALHE (
    FKNFE                       INTEGER,
    ITEM                        INTEGER,
    ID_PRODUTO                  INTEGER,
    DESCRICAO                   VARCHAR(120),
    UNIDADE                     VARCHAR(3),
    QTD                         NUMERIC(18,3),
    PRECO                       NUMERIC(18,2),
    TOTAL                       NUMERIC(18,2),
    DESCONTO                    NUMERIC(18,2),
    SEGURO                      NUMERIC(18,2),
    DESPESAS                    NUMERIC(18,2),
    FRETE                       NUMERIC(18,2),
    GERA_ES                     CHAR(1),
    BLOQUEADO                   CHAR(1),
    CFOP                        VARCHAR(4),
    CST                         VARCHAR(3),
    BASE_ICMS                   NUMERIC(18,2),
    ALIQ_ICMS                   NUMERIC(18,2),
    VALOR_ICMS                  NUMERIC(18,2),
    BASE_ICMS_ST                NUMERIC(18,2),
    ALIQ_ICMS_ST                NUMERIC(18,2),
    VALOR_ICMS_ST               NUMERIC(18,2),
    CST_IPI                     VARCHAR(3),
    BASE_IPI                    NUMERIC(18,2),
    ALIQ_IPI                    NUMERIC(18,2),
    VALOR_IPI                   NUMERIC(18,2),
    CST_PIS                     VARCHAR(2),
    BASE_PIS_ICMS               NUMERIC(18,2),
    ALIQ_PIS_ICMS               NUMERIC(18,2),
    VALOR_PIS_ICMS              NUMERIC(18,2),
    CST_COFINS                  VARCHAR(2),
    BASE_COFINS_ICMS            NUMERIC(18,2),
    ALIQ_COFINS_ICMS            NUMERIC(18,2),
    VALOR_COFINS_ICMS           NUMERIC(18,2)
);

/* Budgets and service orders: header names and line descriptions are
   filled from PESSOA.RAZAO and PRODUTO.DESCRICAO when empty. */
CREATE TABLE ORCAMENTO (
    CODIGO                      INTEGER NOT NULL,
    FK_CLIENTE                  INTEGER,
    CLIENTE                     VARCHAR(100),
    SITUACAO                    CHAR(1),
    CONSTRAINT PK_ORCAMENTO PRIMARY KEY (CODIGO)
);

CREATE TABLE ORCAMENTO_ITEM (
    FK_PRODUTO                  INTEGER,
    DESCRICAO                   VARCHAR(120)
);

CREATE TABLE OS_MASTER (
    CODIGO                      INTEGER NOT NULL,
    FK_CLIENTE                  INTEGER,
    NOME                        VARCHAR(100),
    CONSTRAINT PK_OS_MASTER PRIMARY KEY (CODIGO)
);

CREATE TABLE OS_DETALHE (
    FK_OS_MASTER                INTEGER,
    FK_PRODUTO                  INTEGER,
    FK_GRADE                    INTEGER,
    DISCRIMINACAO               VARCHAR(120),
    QTD                         NUMERIC(18,3)
);

CREATE TABLE PRODUTO_SERIAL (
    CODIGO                      INTEGER NOT NULL,
    DOC_SAIDA                   VARCHAR(20),
    SITUACAO                    CHAR(1),
    DATA_BAIXA                  DATE,
    CONSTRAINT PK_PRODUTO_SERIAL PRIMARY KEY (CODIGO)
);

/* Stock adjustment log. */
CREATE TABLE ACERTA_ESTOQUE (
    CODIGO                      INTEGER NOT NULL,
    FKPRODUTO                   INTEGER,
    DATA                        DATE,
    E_S                         CHAR(1),
    QTD_F                       NUMERIC(18,3),
    QTD_A                       NUMERIC(18,3),
    TRANSACAO                   VARCHAR(100),
    FK_FABRICA                  INTEGER,
    CONSTRAINT PK_ACERTA_ESTOQUE PRIMARY KEY (CODIGO)
);

/* Label designer. */
CREATE TABLE ETIQUETAS (
    CODIGO                      INTEGER NOT NULL,
    CONSTRAINT PK_ETIQUETAS PRIMARY KEY (CODIGO)
);

CREATE TABLE ETIQUETA_CAMPOS (
    CODIGO                      INTEGER NOT NULL,
    FK_ETIQUETAS                INTEGER,
    DESCRICAO                   VARCHAR(50),
    CAMPO                       VARCHAR(50),
    CONSTRAINT PK_ETIQUETA_CAMPOS PRIMARY KEY (CODIGO)
);

/* Carriers, their drivers and trailers. */
CREATE TABLE TRANSPORTADORA (
    CODIGO                      INTEGER NOT NULL,
    CONSTRAINT PK_TRANSPORTADORA PRIMARY KEY (CODIGO)
);

CREATE TABLE TRANSPORTADORA_MOTORISTA (
    CODIGO                      INTEGER NOT NULL,
    FK_TRANSPORTADORA           INTEGER,
    CONSTRAINT PK_TRANSPORTADORA_MOTORISTA PRIMARY KEY (CODIGO)
);

CREATE TABLE VEICULOS_REBOQUE (
    CODIGO                      INTEGER NOT NULL,
    PLACA_CAVALO                VARCHAR(10),
    CONSTRAINT PK_VEICULOS_REBOQUE PRIMARY KEY (CODIGO)
);

/* ---------------------------------------------------------------- */
/* Bank slips                                                        */
/* ---------------------------------------------------------------- */

/* Collection settings, one row per company. CBR_REMESSA copies the bank
   fields, so both sides have the same widths. */
CREATE TABLE CBR_CONFIG (
    ID_EMPRESA                  INTEGER NOT NULL,
    DIRRECEBE                   VARCHAR(255),
    DIRENVIA                    VARCHAR(255),
    DIRRECEBEBKP                VARCHAR(255),
    VLRTARIFABOLETA             NUMERIC(18,2),
    ESPECIEDOC                  VARCHAR(10),
    COBMOEDA                    VARCHAR(10),
    COBACEITE                   VARCHAR(10),
    CODCEDENTEDIG               VARCHAR(5),
    AGENCIADIG                  VARCHAR(5),
    NUMERO_BOLETO               INTEGER,
    PERCENTUAL_MULTA            NUMERIC(18,2),
    PERCENTUAL_JUROS            NUMERIC(18,2),
    TIPOCOBRANCA                VARCHAR(50),
    CODBANCO                    VARCHAR(5),
    AGENCIA                     VARCHAR(20),
    AGENCIAD                    VARCHAR(20),
    CONTA                       VARCHAR(20),
    CONTADIG                    VARCHAR(20),
    CODCEDENTE                  VARCHAR(20),
    CONVENIO                    VARCHAR(20),
    CARTEIRA                    VARCHAR(20),
    MODALIDADE                  VARCHAR(20),
    LOCALPAGTO                  VARCHAR(100),
    INSTRUCAO1                  VARCHAR(100),
    INSTRUCAO2                  VARCHAR(100),
    CNAB                        VARCHAR(10),
    CONSTRAINT PK_CBR_CONFIG PRIMARY KEY (ID_EMPRESA)
);

/* Remittances: one row by company and number; the number is the largest
   over the whole table plus one. */
CREATE TABLE CBR_REMESSA (
    ID_EMPRESA                  INTEGER NOT NULL,
    ID_CBR_REMESSA              BIGINT NOT NULL,
    ID_CBR_REMESSA_UUID         VARCHAR(44),
    DATA                        TIMESTAMP,
    IDBANCO                     VARCHAR(5),
    AGENCIA                     VARCHAR(20),
    AGENCIA_DIGITO              VARCHAR(20),
    CONTA                       VARCHAR(20),
    CONTA_DIGITO                VARCHAR(20),
    CODIGO_CEDENTE              VARCHAR(20),
    CONVENIO                    VARCHAR(20),
    MODALIDADE                  VARCHAR(20),
    CARTEIRA                    VARCHAR(20),
    LOCAL_DE_PAGAMENTO          VARCHAR(100),
    MENSAGEM                    VARCHAR(200),
    INSTRUCAO1                  VARCHAR(100),
    INSTRUCAO2                  VARCHAR(100),
    PERCENTUAL_JUROS            NUMERIC(18,2),
    PERCENTUAL_MULTA            NUMERIC(18,2),
    DATA_GERACAO                TIMESTAMP,
    ARQUIVO                     BLOB SUB_TYPE TEXT,
    LOCAL_ARQUIVO               VARCHAR(255),
    DATA_PROC_BANCO             TIMESTAMP,
    CANCELADA                   CHAR(1),
    CONSTRAINT PK_CBR_REMESSA PRIMARY KEY (ID_EMPRESA, ID_CBR_REMESSA)
);

/* Slips of a remittance, with the customer's data as sent to the bank. */
CREATE TABLE CBR_REMESSA_TITULOS (
    ID_EMPRESA                  INTEGER,
    ID_CBR_REMESSA              BIGINT,
    ID_CBR_TITULOS              INTEGER,
    DT_EMISSAO                  DATE,
    DT_VENCIMENTO               DATE,
    VALOR                       NUMERIC(18,2),
    CLI_RAZAOSOCIAL             VARCHAR(100),
    CLI_CNPJCPF                 VARCHAR(20),
    CLI_ENDERECO                VARCHAR(200),
    CLI_ENDNUMERO               VARCHAR(10),
    CLI_ENDBAIRRO               VARCHAR(60),
    CLI_ENDCIDADE               VARCHAR(60),
    CLI_ENDUF                   CHAR(2),
    CLI_ENDCEP                  VARCHAR(10),
    DT_PAGAMENTO                DATE,
    CANCELAMENTO_LOJA           CHAR(1),
    PAGAMENTO_LOJA              CHAR(1),
    ALTERACAO_LOJA              CHAR(1)
);

/* Only numbered by this program. */
CREATE TABLE CBR_TITULOS (
    ID_CBR_TITULOS              INTEGER NOT NULL,
    CONSTRAINT PK_CBR_TITULOS PRIMARY KEY (ID_CBR_TITULOS)
);

CREATE TABLE CBR_RETORNO (
    ID_CBR_RETORNO              INTEGER NOT NULL,
    CONSTRAINT PK_CBR_RETORNO PRIMARY KEY (ID_CBR_RETORNO)
);

/* Return slips are numbered within their return. */
CREATE TABLE CBR_RETORNO_TITULOS (
    ID_CBR_RETORNO              INTEGER NOT NULL,
    ID_CBR_RETORNO_TITULOS      INTEGER NOT NULL,
    CONSTRAINT PK_CBR_RETORNO_TITULOS PRIMARY KEY (ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS)
);

/* ---------------------------------------------------------------- */
/* Fiscal bookkeeping: batch, settings and staging registers         */
/* ---------------------------------------------------------------- */

CREATE TABLE CONTADOR (
    CODIGO                      INTEGER NOT NULL,
    NOME                        VARCHAR(100),
    CNPJ                        VARCHAR(20),
    CPF                         VARCHAR(14),
    CRC                         VARCHAR(20),
    ENDERECO                    VARCHAR(100),
    NUMERO                      VARCHAR(10),
    COMPLEMENTO                 VARCHAR(60),
    CEP                         VARCHAR(10),
    BAIRRO                      VARCHAR(60),
    COD_MUN                     INTEGER,
    FONE                        VARCHAR(20),
    FAX                         VARCHAR(20),
    EMAIL                       VARCHAR(100),
    UF                          CHAR(2),
    FK_USUARIO                  INTEGER,
    FK_EMPRESA                  INTEGER,
    CONSTRAINT PK_CONTADOR PRIMARY KEY (CODIGO)
);

/* Profile and indicators of a company's bookkeeping file. */
CREATE TABLE SPED_CONFIG (
    FK_EMPRESA                  INTEGER,
    IND_PERFIL                  CHAR(1),
    IND_ATIV                    CHAR(1),
    IND_EXP                     CHAR(1),
    IND_CCRF                    CHAR(1),
    IND_COMB                    CHAR(1),
    IND_USINA                   CHAR(1),
    IND_VA                      CHAR(1),
    IND_EE                      CHAR(1),
    IND_CART                    CHAR(1),
    IND_FORM                    CHAR(1),
    IND_AER                     CHAR(1),
    COD_INC_TRIB                CHAR(1),
    IND_APRO_CRED               CHAR(1),
    COD_TIPO_CONT               CHAR(1),
    COD_REGIME_TRIBUTARIO       VARCHAR(10),
    IND_REG_CUM                 CHAR(1),
    FK_USUARIO                  INTEGER
);

/* Batch header; the staged rows carry its CODIGO in FK_SPED. */
CREATE TABLE SPED (
    CODIGO                      INTEGER NOT NULL,
    DATA_INI                    DATE,
    DATA_FIM                    DATE,
    DTEMISSAO                   DATE,
    REMESSA                     CHAR(1),
    SEMMOVIMENTO                CHAR(1),
    RECIBO                      VARCHAR(41),
    FK_CONTADOR                 INTEGER,
    FK_EMPRESA                  INTEGER,
    FK_USUARIO                  INTEGER,
    CONSTRAINT PK_SPED PRIMARY KEY (CODIGO)
);

/* Staging registers keep the widths of the published layout; the
   importers decide what happens to longer source values. */

/* Participants (0150). COD_PART is "1" or "2" followed by the person's
   code, read as a number. */
CREATE TABLE SPED_PARTICIPANTES (
    CODIGO                      INTEGER NOT NULL,
    COD_PART                    INTEGER,
    NOME                        VARCHAR(50),
    COD_PAIS                    VARCHAR(6),
    CNPJ                        VARCHAR(15),
    CPF                         VARCHAR(11),
    IE                          VARCHAR(20),
    COD_MUN                     INTEGER,
    ENDERECO                    VARCHAR(50),
    NUMERO                      VARCHAR(10),
    COMPLEMENTO                 VARCHAR(40),
    BAIRRO                      VARCHAR(40),
    FK_SPED                     INTEGER,
    FK_EMPRESA                  INTEGER,
    FK_USUARIO                  INTEGER,
    CONSTRAINT PK_SPED_PARTICIPANTES PRIMARY KEY (CODIGO)
);

/* Units (0190). DESCRICAO is the abbreviation, "-" and the unit's
   description. */
CREATE TABLE SPED_UNIDADE (
    CODIGO                      INTEGER NOT NULL,
    UNIDADE                     VARCHAR(3) NOT NULL,
    DESCRICAO                   VARCHAR(60),
    FK_SPED                     INTEGER,
    FK_EMPRESA                  INTEGER,
    FK_USUARIO                  INTEGER,
    CONSTRAINT PK_SPED_UNIDADE PRIMARY KEY (CODIGO)
);

/* Items (0200). */
CREATE TABLE SPED_PRODUTOS (
    CODIGO                      INTEGER NOT NULL,
    FK_PRODUTO                  INTEGER NOT NULL,
    DESCRICAO                   VARCHAR(120),
    COD_BARRA                   VARCHAR(60),
    TIPO_ITEM                   VARCHAR(2),
    COD_NCM                     VARCHAR(10),
    ALIQ_ICMS                   NUMERIC(18,2),
    FK_UNIDADE                  SMALLINT,
    FK_SPED                     INTEGER,
    FK_EMPRESA                  INTEGER,
    FK_USUARIO                  INTEGER,
    CONSTRAINT PK_SPED_PRODUTOS PRIMARY KEY (CODIGO)
);

/* Inventory totals (H005); DT_INV is a day number counted from
   30 December 1899. */
CREATE TABLE SPED_H005 (
    CODIGO                      INTEGER NOT NULL,
    DT_INV                      NUMERIC(18,2),
    VL_INV                      NUMERIC(18,2),
    FK_SPED                     INTEGER,
    FK_EMPRESA                  INTEGER,
    FK_USUARIO                  INTEGER,
    CONSTRAINT PK_SPED_H005 PRIMARY KEY (CODIGO)
);

/* Inventory lines (H010). */
CREATE TABLE SPED_H010 (
    CODIGO                      INTEGER NOT NULL,
    QTD                         NUMERIC(18,4),
    VL_UNIT                     NUMERIC(18,2),
    VL_ITEM                     NUMERIC(18,2),
    IND_PROP                    CHAR(1),
    COD_PART                    INTEGER,
    TXT_COMPL                   VARCHAR(100),
    COD_CTA                     VARCHAR(10),
    FK_H005                     INTEGER,
    FK_PRODUTO                  INTEGER,
    FK_UNIDADE                  INTEGER,
    FK_EMPRESA                  INTEGER,
    FK_USUARIO                  INTEGER,
    CONSTRAINT PK_SPED_H010 PRIMARY KEY (CODIGO)
);

/* Document headers (C100). FK_PARTICIPANTES holds the participant code
   COD_PART, not a row key. */
CREATE TABLE SPED_C100 (
    CODIGO                      INTEGER NOT NULL,
    IND_OPER                    CHAR(1),
    IND_EMIT                    CHAR(1),
    COD_MOD                     VARCHAR(2),
    COD_SIT                     VARCHAR(2),
    SER                         VARCHAR(2),
    NUM_DOC                     INTEGER,
    CHV_NFE                     VARCHAR(50),
    DT_DOC                      DATE,
    DT_E_S                      DATE,
    VL_DOC                      NUMERIC(18,2),
    IND_PGTO                    CHAR(1),
    VL_DESC                     NUMERIC(18,2),
    VL_ABAT_NT                  NUMERIC(18,2),
    VL_MERC                     NUMERIC(18,2),
    IND_FRT                     NUMERIC(18,2),
    VL_SEGURO                   NUMERIC(18,2),
    VL_OUT_DA                   NUMERIC(18,2),
    VL_BC_ICMS                  NUMERIC(18,2),
    VL_ICMS                     NUMERIC(18,2),
    VL_BC_ICMS_ST               NUMERIC(18,2),
    VL_ICMS_ST                  NUMERIC(18,2),
    VL_IPI                      NUMERIC(18,2),
    VL_PIS                      NUMERIC(18,2),
    VL_COFINS                   NUMERIC(18,2),
    VL_PIS_ST                   NUMERIC(18,2),
    VL_COFINS_ST                NUMERIC(18,2),
    VL_FRETE                    NUMERIC(18,2),
    FK_PARTICIPANTES            INTEGER,
    FK_SPED                     INTEGER,
    FK_EMPRESA                  INTEGER,
    FK_USUARIO                  INTEGER,
    TABELA                      VARCHAR(10),
    TABELA_CODIGO               INTEGER,
    CONSTRAINT PK_SPED_C100 PRIMARY KEY (CODIGO)
);

/* Document lines (C170). */
CREATE TABLE SPED_C170 (
    CODIGO                      INTEGER NOT NULL,
    DESCRICAO                   VARCHAR(120),
    QTD                         NUMERIC(18,4),
    VL_ITEM                     NUMERIC(18,2),
    VL_DESC                     NUMERIC(18,2),
    IND_MOV                     CHAR(1),
    CFOP                        VARCHAR(4),
    CST_ICMS                    VARCHAR(3),
    COD_NAT                     VARCHAR(10),
    VL_BC_ICMS                  NUMERIC(18,2),
    ALIQ_ICM                    NUMERIC(18,2),
    VL_ICMS                     NUMERIC(18,2),
    VL_BC_ICMS_ST               NUMERIC(18,2),
    ALIQ_ST                     NUMERIC(18,2),
    VL_ICMS_ST                  NUMERIC(18,2),
    IND_APUR                    CHAR(1),
    CST_IPI                     VARCHAR(3),
    COD_ENQ                     VARCHAR(10),
    VL_BC_IPI                   NUMERIC(18,2),
    ALIQ_IPI                    NUMERIC(18,2),
    VL_IPI                      NUMERIC(18,2),
    CST_PIS                     VARCHAR(3),
    VL_BC_PIS                   NUMERIC(18,2),
    ALIQ_PIS_PERC               NUMERIC(18,4),
    QUANT_BC_PIS                NUMERIC(18,4),
    ALIQ_PIS_R                  NUMERIC(18,2),
    VL_PIS                      NUMERIC(18,2),
    CST_COFINS                  VARCHAR(3),
    VL_BC_COFINS                NUMERIC(18,2),
    ALIQ_COFINS_PERC            NUMERIC(18,4),
    QUANT_BC_COFINS             NUMERIC(18,4),
    ALIQ_COFINS_R               NUMERIC(18,2),
    VL_COFINS                   NUMERIC(18,2),
    COD_CTA                     VARCHAR(10),
    VL_OPR                      NUMERIC(18,2),
    FK_PRODUTO                  INTEGER,
    FK_UNIDADE                  INTEGER,
    FK_C100                     INTEGER,
    FK_EMPRESA                  INTEGER,
    FK_USUARIO                  INTEGER,
    CONSTRAINT PK_SPED_C170 PRIMARY KEY (CODIGO)
);

/* Analytical summary of a document (C190). */
CREATE TABLE SPED_C190 (
    CODIGO                      INTEGER NOT NULL,
    CST_ICMS                    VARCHAR(3),
    CFOP                        VARCHAR(4),
    ALIQ_ICMS                   NUMERIC(18,2),
    VL_OPR                      NUMERIC(18,2),
    VL_BC_ICMS                  NUMERIC(18,2),
    VL_ICMS                     NUMERIC(18,2),
    VL_BC_ICMS_ST               NUMERIC(18,2),
    VL_ICMS_ST                  NUMERIC(18,2),
    VL_RED_BC                   NUMERIC(18,2),
    VL_IPI                      NUMERIC(18,2),
    COD_OBS                     VARCHAR(100),
    FK_C100                     INTEGER,
    FK_EMPRESA                  INTEGER,
    FK_USUARIO                  INTEGER,
    CONSTRAINT PK_SPED_C190 PRIMARY KEY (CODIGO)
);

/* ---------------------------------------------------------------- */
/* Indexes                                                           */
/* ---------------------------------------------------------------- */

/* Keys handed out as the largest value plus one: a descending index lets
   MAX() read one entry. Names longer than 31 characters are shortened. */
CREATE DESCENDING INDEX IDX_CAIXA_CODIGO_DESC ON CAIXA (CODIGO);
CREATE DESCENDING INDEX IDX_PESSOA_CONTA_CODIGO_DESC ON PESSOA_CONTA (CODIGO);
CREATE DESCENDING INDEX IDX_TRADUTOR_CODIGO_DESC ON TRADUTOR (CODIGO);
CREATE DESCENDING INDEX IDX_IDIOMAS_CODIGO_DESC ON IDIOMAS (CODIGO);
CREATE DESCENDING INDEX IDX_ETIQUETAS_CODIGO_DESC ON ETIQUETAS (CODIGO);
CREATE DESCENDING INDEX IDX_ETIQUETA_CAMPOS_CODIGO_DESC ON ETIQUETA_CAMPOS (CODIGO);
CREATE DESCENDING INDEX IDX_TRANSPORTADORA_CODIGO_DESC ON TRANSPORTADORA (CODIGO);
CREATE DESCENDING INDEX IDX_TRANSP_MOTORISTA_COD_DESC ON TRANSPORTADORA_MOTORISTA (CODIGO);
CREATE DESCENDING INDEX IDX_VEICULOS_REBOQUE_COD_DESC ON VEICULOS_REBOQUE (CODIGO);
CREATE DESCENDING INDEX IDX_ACERTA_ESTOQUE_CODIGO_DESC ON ACERTA_ESTOQUE (CODIGO);
CREATE DESCENDING INDEX IDX_UCTABUSERS_UCIDUSER_DESC ON UCTABUSERS (UCIDUSER);
CREATE DESCENDING INDEX IDX_SPED_PARTICIPANTES_COD_DESC ON SPED_PARTICIPANTES (CODIGO);
CREATE DESCENDING INDEX IDX_SPED_UNIDADE_CODIGO_DESC ON SPED_UNIDADE (CODIGO);
CREATE DESCENDING INDEX IDX_SPED_PRODUTOS_CODIGO_DESC ON SPED_PRODUTOS (CODIGO);
CREATE DESCENDING INDEX IDX_SPED_H005_CODIGO_DESC ON SPED_H005 (CODIGO);
CREATE DESCENDING INDEX IDX_SPED_H010_CODIGO_DESC ON SPED_H010 (CODIGO);
CREATE DESCENDING INDEX IDX_SPED_C100_CODIGO_DESC ON SPED_C100 (CODIGO);
CREATE DESCENDING INDEX IDX_SPED_C170_CODIGO_DESC ON SPED_C170 (CODIGO);
CREATE DESCENDING INDEX IDX_SPED_C190_CODIGO_DESC ON SPED_C190 (CODIGO);
CREATE DESCENDING INDEX IDX_CBR_REMESSA_ID_DESC ON CBR_REMESSA (ID_CBR_REMESSA);
CREATE DESCENDING INDEX IDX_CBR_TITULOS_ID_DESC ON CBR_TITULOS (ID_CBR_TITULOS);
CREATE DESCENDING INDEX IDX_CBR_RETORNO_ID_DESC ON CBR_RETORNO (ID_CBR_RETORNO);
/* numbered within one return */
CREATE DESCENDING INDEX IDX_CBR_RETORNO_TITULOS_ID_DESC ON CBR_RETORNO_TITULOS (ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS);
/* the next invoice number is the largest of a series and company */
CREATE DESCENDING INDEX IDX_NFE_MASTER_NUMERO_DESC ON NFE_MASTER (FKEMPRESA, SERIE, NUMERO);

/* IBPT has no key; every receipt line looks its NCM up. */
CREATE INDEX IDX_IBPT_CODIGO ON IBPT (CODIGO);

/* ---------------------------------------------------------------- */
/* Generators and before-insert triggers                             */
/* ---------------------------------------------------------------- */

/* The settings window posts the first messaging row without a key. */
CREATE GENERATOR GEN_CONFIGURACAO_WHATS;

SET TERM ^ ;

CREATE TRIGGER CONFIGURACAO_WHATS_BI FOR CONFIGURACAO_WHATS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.CODIGO IS NULL) THEN
        NEW.CODIGO = NEXT VALUE FOR GEN_CONFIGURACAO_WHATS;
END^

SET TERM ; ^


/* Delivery orders, order lines, payments, customers, products, tills,
   riders and fiscal receipts. Firebird 3, dialect 3, WIN1252 database.
   No foreign keys: orders, lines and receivables are deleted and relinked
   by the program (cancelled sales, kit lines, user and till resets) in ways
   a constraint would refuse. */

/* ---------------------------------------------------------------- orders */

CREATE TABLE VENDAS_MASTER (
    CODIGO               INTEGER NOT NULL,
    FKEMPRESA            INTEGER,
    TELA                 VARCHAR(20),
    SITUACAO             CHAR(1),
    FECHAR_MOTOBOY       CHAR(1),
    TIPO                 CHAR(1),
    FLAG_NFCE            CHAR(1),
    NECF                 INTEGER,
    LOTE                 INTEGER,
    FK_CAIXA             INTEGER,
    FK_USUARIO           INTEGER,
    FK_VENDEDOR          INTEGER,
    ID_CLIENTE           INTEGER,
    NOME                 VARCHAR(100),
    ID_ENDERECO          INTEGER,
    /* DATE, not TIMESTAMP: the rider list's BETWEEN must take the whole end day */
    DATA_EMISSAO         DATE,
    HORA_EMISSAO         TIME,
    DATA_SAIDA           DATE,
    FK_TABELA            INTEGER,
    FK_MESA              INTEGER,
    CPF_NOTA             VARCHAR(20),
    SUBTOTAL             NUMERIC(18,2),
    TAXA_ENTREGA         NUMERIC(18,2),
    DESCONTO             NUMERIC(18,2),
    ACRESCIMO            NUMERIC(18,2),
    TOTAL                NUMERIC(18,2),
    PERCENTUAL           NUMERIC(18,2),
    PERCENTUAL_ACRESCIMO NUMERIC(18,2),
    TIPO_DESCONTO        VARCHAR(15),
    TROCO                NUMERIC(18,2),
    DINHEIRO             NUMERIC(18,2),
    FORMA_PAGAMENTO      VARCHAR(250),
    /* the longest Pix payload the Pix settings can produce is about 410 characters */
    QRCODE_PIX           VARCHAR(512),
    IMPRIMIR_ITENS       CHAR(1),
    FK_ENTREGADOR        INTEGER,
    OBSERVACOES          BLOB SUB_TYPE TEXT,
    FKORCAMENTO          INTEGER,
    FK_OS                INTEGER,
    OS                   CHAR(1),
    PEDIDO               VARCHAR(30),
    GERA_FINANCEIRO      CHAR(1),
    TOTAL_TROCA          NUMERIC(18,2),
    CONSTRAINT PK_VENDAS_MASTER PRIMARY KEY (CODIGO)
);

CREATE TABLE VENDAS_DETALHE (
    CODIGO               INTEGER NOT NULL,
    FKVENDA              INTEGER,
    ITEM                 SMALLINT,
    ID_PRODUTO           INTEGER,
    DESCRICAO_SL         VARCHAR(250),
    COD_BARRA            VARCHAR(14),
    UNIDADE              VARCHAR(3),
    QTD                  NUMERIC(18,3),
    PRECO                NUMERIC(18,2),
    VALOR_ITEM           NUMERIC(18,2),
    VDESCONTO            NUMERIC(18,2),
    ACRESCIMO            NUMERIC(18,2),
    TOTAL                NUMERIC(18,2),
    OBSERVACAO           VARCHAR(150),
    E_MEDIO              NUMERIC(18,2),
    QTD_DEVOLVIDA        NUMERIC(18,3),
    FK_GRADE             INTEGER,
    ID_SERIAL            INTEGER,
    FK_MESA              INTEGER,
    ID_PRODUTO_SIMILAR   INTEGER,
    OS                   CHAR(1),
    SITUACAO             CHAR(1),
    QTD_RESTANTE         NUMERIC(18,3),
    IMPRIMIR             CHAR(1),
    TIPO_PRODUTO         CHAR(1),
    OPERACAO             VARCHAR(20),
    CONSTRAINT PK_VENDAS_DETALHE PRIMARY KEY (CODIGO)
);

/* kit components of an order line; deleting a line leaves them in place */
CREATE TABLE VENDAS_COMPOSICAO (
    CODIGO               INTEGER NOT NULL,
    FK_VENDA_DETALHE     INTEGER,
    ID_PRODUTO           INTEGER,
    QTD                  NUMERIC(18,3),
    QTD_DEVOLVIDA        NUMERIC(18,3),
    CONSTRAINT PK_VENDAS_COMPOSICAO PRIMARY KEY (CODIGO)
);

/* "VENDAS_MASTER" is the order's column, named like the table */
CREATE TABLE VENDAS_FPG (
    CODIGO               INTEGER NOT NULL,
    VENDAS_MASTER        INTEGER,
    ID_FORMA             INTEGER,
    VALOR                NUMERIC(18,2),
    FK_USUARIO           INTEGER,
    SITUACAO             CHAR(1),
    TIPO                 CHAR(1),
    TROCO                NUMERIC(18,4),
    FEZ_TEF              CHAR(1),
    FORMA                VARCHAR(30),
    INDICE               VARCHAR(10),
    NSU                  VARCHAR(50),
    REDE                 VARCHAR(50),
    REDECNPJ             VARCHAR(50),
    TOTAL                NUMERIC(18,4),
    CODIGOAUTORIZACAO    VARCHAR(20),
    BIN                  VARCHAR(20),
    DONOCARTAO           VARCHAR(100),
    DATAEXPIRACAO        VARCHAR(5),
    PARCELAS             INTEGER,
    CODIGOPAGAMENTO      INTEGER,
    VALORPAGAMENTO       NUMERIC(18,4),
    ID_FILA              INTEGER,
    TIPO_TEF             CHAR(1),
    ULTIMOSQUATRODIGITOS VARCHAR(4),
    CONSTRAINT PK_VENDAS_FPG PRIMARY KEY (CODIGO)
);

CREATE TABLE FORMA_PAGAMENTO (
    CODIGO               INTEGER NOT NULL,
    DESCRICAO            VARCHAR(30),
    TECLA                CHAR(1),
    TIPO                 CHAR(1),
    TAXA                 NUMERIC(18,2),
    GERACR               CHAR(1),
    DIAS                 INTEGER,
    PARCELAS             INTEGER,
    INTERVALO            INTEGER,
    FKCONTADESTINO       INTEGER,
    ATIVO                CHAR(1),
    CONSTRAINT PK_FORMA_PAGAMENTO PRIMARY KEY (CODIGO)
);

/* price tables: rows are read by company only; no key column is used */
CREATE TABLE TABELA_PRECO (
    /* the key the order's FK_TABELA points at */
    CODIGO               INTEGER NOT NULL,
    FKEMPRESA            INTEGER,
    DESCRICAO            VARCHAR(60),
    ACRESCIMO            NUMERIC(18,2),
    CONSTRAINT PK_TABELA_PRECO PRIMARY KEY (CODIGO)
);

/* -------------------------------------------------------- receivables */

CREATE TABLE CRECEBER (
    CODIGO                  INTEGER NOT NULL,
    DATA                    DATE,
    FKCLIENTE               INTEGER,
    DOC                     VARCHAR(15),
    VALOR                   NUMERIC(18,2),
    DTVENCIMENTO            DATE,
    HISTORICO               VARCHAR(50),
    DATA_RECEBIMENTO        DATE,
    DESCONTO                NUMERIC(18,2),
    JUROS                   NUMERIC(18,2),
    /* the bank-slip module's totals use these three, the sale's rows the two above */
    VLDESCONTO              NUMERIC(18,2),
    VLJURO                  NUMERIC(18,2),
    VLACRESCIMO             NUMERIC(18,2),
    VRECEBIDO               NUMERIC(18,2),
    VL_RESTANTE             NUMERIC(18,2),
    SITUACAO                VARCHAR(10),
    FKEMPRESA               INTEGER,
    FK_VENDA                INTEGER,
    FKCONTA                 INTEGER,
    NBOLETO                 INTEGER,
    FK_OS                   INTEGER,
    FK_USUARIO              INTEGER,
    FK_NFE                  INTEGER,
    RETORNO_ID_CBR_RETORNO  INTEGER,
    TIPO                    VARCHAR(10),
    ID_VENDEDOR             INTEGER,
    FPG_VENDA               INTEGER,
    FLAG                    CHAR(1),
    BLOQUEADO               CHAR(1),
    CARTAO                  CHAR(1),
    PAGAMENTO_LOJA          CHAR(1),
    CANCELAMENTO_LOJA       CHAR(1),
    ALTERACAO_LOJA          CHAR(1),
    CANCELAMENTO_DATA       TIMESTAMP,
    REGISTRO_DATA           TIMESTAMP,
    REMESSA                 CHAR(1),
    REMESSA_REENVIAR        CHAR(1),
    REMESSA_DATA            DATE,
    REMESSA_ARQUIVO         VARCHAR(200),
    REGISTRO_ARQUIVO        VARCHAR(200),
    REGISTRO_HISTORICO      VARCHAR(200),
    REGISTRO_ID_CBR_RETORNO BIGINT,
    REGISTRO_STATUS         CHAR(1),
    REGISTRO_SEM_REGISTRO   CHAR(1),
    REGISTRO_LIMITE_PRAZO   CHAR(1),
    RETORNO_SEM_REGISTRO    CHAR(1),
    RETORNO_LIMITE_PRAZO    CHAR(1),
    RETORNO_HISTORICO       VARCHAR(300),
    OBS                     VARCHAR(300),
    ID_CBR_REMESSA_UUID     VARCHAR(44),
    CONSTRAINT PK_CRECEBER PRIMARY KEY (CODIGO)
);

/* instalments received; written by the back office, summed by the till.
   FK_CRECEBER ties a payment to its receivable. */
CREATE TABLE CRRECEBIMENTO (
    FK_CRECEBER          INTEGER,
    VALOR_RECEBIDO       NUMERIC(18,2),
    FKUSUARIO            INTEGER,
    ID_SUBCAIXA          INTEGER,
    FK_FORMA_PGTO        INTEGER
);

/* ------------------------------------------------- customers and places */

CREATE TABLE PESSOA (
    CODIGO               INTEGER NOT NULL,
    EMPRESA              SMALLINT,
    REFERENCIA           INTEGER,
    TIPO                 VARCHAR(10),
    RAZAO                VARCHAR(100),
    /* takes RAZAO when left empty, so as long as RAZAO */
    FANTASIA             VARCHAR(100),
    CNPJ                 VARCHAR(20),
    IE                   VARCHAR(20),
    ISENTO               VARCHAR(1),
    REGIME_TRIBUTARIO    VARCHAR(10),
    ENDERECO             VARCHAR(200),
    NUMERO               VARCHAR(10),
    COMPLEMENTO          VARCHAR(200),
    /* filled from BAIRRO.NOME and the city list, so as long as those */
    BAIRRO               VARCHAR(60),
    CODMUN               INTEGER,
    MUNICIPIO            VARCHAR(60),
    UF                   VARCHAR(2),
    CEP                  VARCHAR(8),
    FONE1                VARCHAR(14),
    FONE2                VARCHAR(14),
    CELULAR1             VARCHAR(14),
    CELULAR2             VARCHAR(14),
    WHATSAPP             VARCHAR(14),
    EMAIL1               VARCHAR(60),
    EMAIL2               VARCHAR(60),
    CLI                  VARCHAR(1),
    FORN                 VARCHAR(1),
    FUN                  VARCHAR(1),
    ADM                  VARCHAR(1),
    PARC                 VARCHAR(1),
    ATIVO                VARCHAR(1),
    CCF                  VARCHAR(1),
    ATENDENTE            VARCHAR(1),
    TECNICO              VARCHAR(1),
    TIPO_RECEBIMENTO     VARCHAR(20),
    PAI                  VARCHAR(50),
    MAE                  VARCHAR(50),
    DT_NASC              DATE,
    ECIVIL               VARCHAR(10),
    SEXO                 VARCHAR(10),
    SALARIO              NUMERIC(18,2),
    DT_ADMISSAO          DATE,
    DT_DEMISSAO          DATE,
    LIMITE               NUMERIC(18,2),
    CREDITO_USADO        NUMERIC(18,2),
    OBS                  BLOB SUB_TYPE TEXT,
    FOTO                 BLOB SUB_TYPE BINARY,
    DT_CADASTRO          DATE,
    FAB                  VARCHAR(1),
    TRAN                 VARCHAR(1),
    FATURA               CHAR(1),
    CHEQUE               CHAR(1),
    SPC                  CHAR(1),
    DIA_PGTO             SMALLINT,
    NUM_USU              INTEGER,
    BANCO                VARCHAR(50),
    AGENCIA              VARCHAR(20),
    GERENTE              VARCHAR(50),
    FONE_GERENTE         VARCHAR(14),
    PROPRIEDADE          VARCHAR(50),
    CODIGO_WEB           INTEGER,
    CONSTRAINT PK_PESSOA PRIMARY KEY (CODIGO)
);

/* delivery addresses; the main address copies the person's name and street,
   so those columns are as long as PESSOA's */
CREATE TABLE ENDERECO (
    CODIGO               INTEGER NOT NULL,
    FK_PESSOA            INTEGER,
    NOME                 VARCHAR(100),
    ENDERECO             VARCHAR(200),
    NUMERO               VARCHAR(10),
    COMPLEMENTO          VARCHAR(200),
    BAIRRO               VARCHAR(60),
    CODMUN               INTEGER,
    MUNICIPIO            VARCHAR(60),
    UF                   VARCHAR(2),
    CEP                  VARCHAR(9),
    CONSTRAINT PK_ENDERECO PRIMARY KEY (CODIGO)
);

CREATE TABLE PESSOA_CONTATO (
    CODIGO               INTEGER NOT NULL,
    FK_PESSOA            INTEGER,
    DATA_HORA            TIMESTAMP,
    DATA_RETORNO         DATE,
    TITULO               VARCHAR(200),
    MOTIVO               BLOB SUB_TYPE TEXT,
    FK_USUARIO           INTEGER,
    FK_EMPRESA           INTEGER,
    CONSTRAINT PK_PESSOA_CONTATO PRIMARY KEY (CODIGO)
);

/* neighbourhoods and their delivery fees (kept by the back office) */
CREATE TABLE BAIRRO (
    CODIGO               INTEGER NOT NULL,
    NOME                 VARCHAR(60),
    MUNICIPIO            VARCHAR(60),
    TAXA                 NUMERIC(18,2),
    CONSTRAINT PK_BAIRRO PRIMARY KEY (CODIGO)
);

CREATE TABLE VENDEDORES (
    CODIGO               INTEGER NOT NULL,
    NOME                 VARCHAR(60),
    EMPRESA              INTEGER,
    CONSTRAINT PK_VENDEDORES PRIMARY KEY (CODIGO)
);

/* ------------------------------------------------------------ products */

CREATE TABLE GRUPO (
    CODIGO               INTEGER NOT NULL,
    DESCRICAO            VARCHAR(60),
    CONSTRAINT PK_GRUPO PRIMARY KEY (CODIGO)
);

CREATE TABLE PRODUTO (
    CODIGO               INTEGER NOT NULL,
    EMPRESA              INTEGER,
    /* copied whole into the bookkeeping product register (120) */
    DESCRICAO            VARCHAR(120),
    COMPLEMENTO          VARCHAR(200),
    /* copied into the 14-character barcode of order and receipt lines */
    CODBARRA             VARCHAR(14),
    REFERENCIA           VARCHAR(50),
    APLICACAO            VARCHAR(100),
    UNIDADE              VARCHAR(3),
    TIPO                 VARCHAR(2),
    GRUPO                INTEGER,
    FK_MARCA             INTEGER,
    ATIVO                CHAR(1),
    /* spelled so: the menu-product flag */
    RESTAUTANTE          CHAR(1),
    SERVICO              CHAR(1),
    COMPOSICAO           CHAR(1),
    GRADE                CHAR(1),
    SERIAL               CHAR(1),
    REMEDIO              CHAR(1),
    PRODUTO_PESADO       CHAR(1),
    PRECO_VARIAVEL       CHAR(1),
    EFISCAL              CHAR(1),
    COMBUSTIVEL          CHAR(1),
    /* stock moves are relative updates (QTD = QTD + x): a NULL would swallow them */
    QTD_ATUAL            NUMERIC(18,3) DEFAULT 0 NOT NULL,
    QTD_FISCAL           NUMERIC(18,3) DEFAULT 0 NOT NULL,
    QTD_ATACADO          NUMERIC(18,3),
    /* average cost on order lines, yet stock returns add fiscal quantities to it */
    E_MEDIO              NUMERIC(18,4),
    PR_CUSTO             NUMERIC(18,2),
    PR_CUSTO2            NUMERIC(18,2),
    PERC_CUSTO           NUMERIC(18,2),
    PR_VENDA             NUMERIC(18,2),
    MARGEM               NUMERIC(18,2),
    PRECO_ATACADO        NUMERIC(18,2),
    PRECO_PROMO_VAREJO   NUMERIC(18,2),
    PRECO_PROMO_ATACADO  NUMERIC(18,2),
    DESCONTO             NUMERIC(18,2),
    DATA_PRECO           DATE,
    INICIO_PROMOCAO      DATE,
    FIM_PROMOCAO         DATE,
    ULT_COMPRA           INTEGER,
    TIPO_ALIMENTO        VARCHAR(30),
    LOCALIZACAO          VARCHAR(50),
    PREFIXO_BALANCA      VARCHAR(5),
    QTD_SABORES          INTEGER,
    FOTO                 BLOB SUB_TYPE BINARY,
    NCM                  VARCHAR(10),
    CFOP                 VARCHAR(4),
    CSTICMS              VARCHAR(3),
    CSOSN                VARCHAR(4),
    CSTE                 VARCHAR(2),
    CSTS                 VARCHAR(2),
    CEST                 VARCHAR(8),
    ALIQ_ICM             NUMERIC(18,2),
    ALIQ_PIS             NUMERIC(18,4),
    ALIQ_COF             NUMERIC(18,4),
    COD_BENEFICIO        VARCHAR(10),
    ORIGEM               INTEGER,
    MOTIVO_DESONERACAO   INTEGER,
    ANP                  VARCHAR(10),
    GLP                  NUMERIC(18,4),
    GNN                  NUMERIC(18,4),
    GNI                  NUMERIC(18,4),
    PESO_LIQ             NUMERIC(18,3),
    CONSTRAINT PK_PRODUTO PRIMARY KEY (CODIGO)
);

/* grid variants (size, colour) and their own stock */
CREATE TABLE PRODUTO_GRADE (
    CODIGO               INTEGER NOT NULL,
    FK_PRODUTO           INTEGER,
    DESCRICAO            VARCHAR(60),
    QTD                  NUMERIC(18,3) DEFAULT 0 NOT NULL,
    PRECO                NUMERIC(18,2),
    CONSTRAINT PK_PRODUTO_GRADE PRIMARY KEY (CODIGO)
);

/* kit contents: rows are found by the kit, never by a key of their own */
CREATE TABLE PRODUTO_COMPOSICAO (
    FK_PRODUTO           INTEGER,
    ID_PRODUTO           INTEGER,
    QUANTIDADE           NUMERIC(18,3)
);

/* add-ons offered for a product group */
CREATE TABLE ADICIONAL (
    CODIGO               INTEGER NOT NULL,
    ID_GRUPO             INTEGER,
    DESCRICAO            VARCHAR(100),
    PRECO                NUMERIC(18,2),
    CONSTRAINT PK_ADICIONAL PRIMARY KEY (CODIGO)
);

/* --------------------------------------------------------------- tills */

CREATE TABLE CONTAS (
    CODIGO               INTEGER NOT NULL,
    DESCRICAO            VARCHAR(40),
    TIPO                 VARCHAR(1),
    NOME_TERMINAL        VARCHAR(35),
    ATIVO                VARCHAR(1),
    /* NULL (never opened), 'A' or 'F': the opening list tests IS NULL */
    SITUACAO             VARCHAR(1),
    ID_USUARIO           INTEGER,
    DATA_ABERTURA        DATE,
    LOTE                 INTEGER,
    EMPRESA              INTEGER,
    CONSTRAINT PK_CONTAS PRIMARY KEY (CODIGO)
);

CREATE TABLE CONTAS_MOVIMENTO (
    CODIGO               INTEGER NOT NULL,
    ID_CONTA_CAIXA       INTEGER,
    DATA                 DATE,
    HORA                 TIME,
    FKVENDA              INTEGER,
    LOTE                 INTEGER,
    ID_USUARIO           INTEGER,
    HISTORICO            VARCHAR(50),
    ENTRADA              NUMERIC(18,2),
    SAIDA                NUMERIC(18,2),
    TROCA                NUMERIC(18,2),
    SALDO                NUMERIC(18,2),
    CONSTRAINT PK_CONTAS_MOVIMENTO PRIMARY KEY (CODIGO)
);

/* summary lines of one user's batch, rebuilt by the summary window */
CREATE TABLE RESUMO_CAIXA (
    CODIGO               INTEGER NOT NULL,
    LOTE                 INTEGER,
    USUARIO              INTEGER,
    FPG                  INTEGER,
    CAIXA                INTEGER,
    DATA_HORA            TIMESTAMP,
    /* 'REC.' || PESSOA.RAZAO must fit */
    HISTORICO            VARCHAR(104),
    ENTRADA              NUMERIC(18,4),
    SAIDA                NUMERIC(18,4),
    TIPO                 VARCHAR(1),
    FLAG                 VARCHAR(1),
    FKEMPRESA            INTEGER,
    CONSTRAINT PK_RESUMO_CAIXA PRIMARY KEY (CODIGO)
);

/* drawer openings per till batch (FLAG holds the batch) */
CREATE TABLE GAVETA (
    CODIGO               INTEGER NOT NULL,
    FLAG                 INTEGER,
    QTD_ABERTO           INTEGER,
    CONSTRAINT PK_GAVETA PRIMARY KEY (CODIGO)
);

/* -------------------------------------------------------------- riders */

CREATE TABLE ENTREGADOR (
    CODIGO               INTEGER NOT NULL,
    NOME                 VARCHAR(50),
    CONSTRAINT PK_ENTREGADOR PRIMARY KEY (CODIGO)
);

CREATE TABLE FECHAMENTO_MOTOBOY (
    CODIGO               INTEGER NOT NULL,
    NOME_MOTOBOY         VARCHAR(100),
    DATA_FECHAMENTO      DATE,
    HORA_FECHAMENTO      TIME,
    ENTREGAS             NUMERIC(18,2),
    DINHEIRO             NUMERIC(18,2),
    FIADO                NUMERIC(18,2),
    PIX                  NUMERIC(18,2),
    CARTAO               NUMERIC(18,2),
    DESPESAS             NUMERIC(18,2),
    GERAL                NUMERIC(18,2),
    SITUACAO             CHAR(1),
    CONSTRAINT PK_FECHAMENTO_MOTOBOY PRIMARY KEY (CODIGO)
);

CREATE TABLE FECHAMENTO_MOTOBOY_ITEM (
    CODIGO                    INTEGER NOT NULL,
    CODIGO_FECHAMENTO_MOTOBOY INTEGER,
    CODIGO_VENDA              INTEGER,
    /* copied from the settlement's name, so as long as it */
    NOME_MOTOBOY              VARCHAR(100),
    FORMA_PAGAMENTO           VARCHAR(35),
    VALOR_ENTREGA             NUMERIC(18,2),
    DESCONTO                  NUMERIC(18,2),
    TOTAL                     NUMERIC(18,2),
    CONSTRAINT PK_FECHAMENTO_MOTOBOY_ITEM PRIMARY KEY (CODIGO)
);

/* ----------------------------------------------------- fiscal receipts */

CREATE TABLE NFCE_MASTER (
    CODIGO               INTEGER NOT NULL,
    NUMERO               INTEGER,
    CHAVE                VARCHAR(50),
    MODELO               VARCHAR(10),
    SERIE                VARCHAR(10),
    DATA_EMISSAO         DATE,
    DATA_SAIDA           DATE,
    HORA_EMISSAO         TIME,
    HORA_SAIDA           TIME,
    ID_EMITENTE          INTEGER,
    ID_CLIENTE           INTEGER,
    FK_USUARIO           INTEGER,
    FK_CAIXA             INTEGER,
    FK_VENDEDOR          INTEGER,
    CPF_NOTA             VARCHAR(20),
    TIPO_DESCONTO        VARCHAR(15),
    OBSERVACOES          BLOB SUB_TYPE TEXT,
    SITUACAO             VARCHAR(1),
    EMAIL                VARCHAR(70),
    XML                  BLOB SUB_TYPE TEXT,
    PROTOCOLO            VARCHAR(50),
    MOTIVOCANCELAMENTO   VARCHAR(200),
    FLAG                 VARCHAR(1),
    ABERTO               VARCHAR(1),
    FKEMPRESA            INTEGER,
    FK_VENDA             INTEGER,
    SUBTOTAL             NUMERIC(18,2),
    DESCONTO             NUMERIC(18,2),
    TROCO                NUMERIC(18,2),
    DINHEIRO             NUMERIC(18,2),
    TOTAL                NUMERIC(18,2),
    OUTROS               NUMERIC(18,2),
    BASEICMS             NUMERIC(18,2),
    TOTALICMS            NUMERIC(18,2),
    BASEICMSPIS          NUMERIC(18,2),
    TOTALICMSPIS         NUMERIC(18,2),
    BASEICMSCOF          NUMERIC(18,2),
    TOTALICMSCOFINS      NUMERIC(18,2),
    BASEISS              NUMERIC(18,2),
    TOTALISS             NUMERIC(18,2),
    TRIB_MUN             NUMERIC(18,2),
    TRIB_EST             NUMERIC(18,2),
    TRIB_FED             NUMERIC(18,2),
    TRIB_IMP             NUMERIC(18,2),
    SAT_NUMERO_CFE       INTEGER,
    SAT_NUMERO_SERIE     VARCHAR(10),
    CNF                  VARCHAR(10),
    CONSTRAINT PK_NFCE_MASTER PRIMARY KEY (CODIGO)
);

/* receipt lines; FKVENDA is the NFCE_MASTER row's CODIGO, not the sale */
CREATE TABLE NFCE_DETALHE (
    CODIGO               INTEGER NOT NULL,
    FKVENDA              INTEGER,
    ID_PRODUTO           INTEGER,
    ITEM                 SMALLINT,
    COD_BARRA            VARCHAR(14),
    NCM                  VARCHAR(10),
    CFOP                 VARCHAR(4),
    CST                  VARCHAR(3),
    CSOSN                VARCHAR(4),
    /* copied from PRODUTO.TIPO */
    TIPO                 VARCHAR(2),
    CST_PIS              VARCHAR(2),
    CST_COFINS           VARCHAR(2),
    CEST                 VARCHAR(8),
    UNIDADE              VARCHAR(3),
    QTD                  NUMERIC(18,3),
    PRECO                NUMERIC(18,2),
    VALOR_ITEM           NUMERIC(18,2),
    VDESCONTO            NUMERIC(18,2),
    OUTROS               NUMERIC(18,2),
    BASE_ICMS            NUMERIC(18,2),
    ALIQ_ICMS            NUMERIC(18,2),
    VALOR_ICMS           NUMERIC(18,2),
    BASE_PIS_ICMS        NUMERIC(18,2),
    ALIQ_PIS_ICMS        NUMERIC(18,2),
    VALOR_PIS_ICMS       NUMERIC(18,2),
    BASE_COFINS_ICMS     NUMERIC(18,2),
    ALIQ_COFINS_ICMS     NUMERIC(18,2),
    VALOR_COFINS_ICMS    NUMERIC(18,2),
    BASE_ISS             NUMERIC(18,2),
    ALIQ_ISS             NUMERIC(18,2),
    VALOR_ISS            NUMERIC(18,2),
    TRIB_MUN             NUMERIC(18,2),
    TRIB_EST             NUMERIC(18,2),
    TRIB_FED             NUMERIC(18,2),
    TRIB_IMP             NUMERIC(18,2),
    /* not written by this program */
    TOTAL                NUMERIC(18,2),
    E_MEDIO              NUMERIC(18,4),
    P_REDUCAO_ICMS       NUMERIC(18,2),
    CMUNFG               INTEGER,
    CLISTASERV           VARCHAR(10),
    SITUACAO             CHAR(1),
    FLAG                 CHAR(1),
    GERA_ES              CHAR(1),
    BLOQUEADO            CHAR(1),
    CONSTRAINT PK_NFCE_DETALHE PRIMARY KEY (CODIGO)
);

/* ============================================================ indexes */

/* keys numbered as the largest value plus one */
CREATE DESCENDING INDEX IDX_CONTAS_MOV_CODIGO_DESC ON CONTAS_MOVIMENTO (CODIGO);
CREATE DESCENDING INDEX IDX_VENDAS_FPG_CODIGO_DESC ON VENDAS_FPG (CODIGO);
CREATE DESCENDING INDEX IDX_CRECEBER_CODIGO_DESC ON CRECEBER (CODIGO);
CREATE DESCENDING INDEX IDX_RESUMO_CAIXA_CODIGO_DESC ON RESUMO_CAIXA (CODIGO);
CREATE DESCENDING INDEX IDX_VENDAS_COMP_CODIGO_DESC ON VENDAS_COMPOSICAO (CODIGO);
CREATE DESCENDING INDEX IDX_NFCE_MASTER_CODIGO_DESC ON NFCE_MASTER (CODIGO);
CREATE DESCENDING INDEX IDX_NFCE_DETALHE_CODIGO_DESC ON NFCE_DETALHE (CODIGO);
CREATE DESCENDING INDEX IDX_PESSOA_CODIGO_DESC ON PESSOA (CODIGO);
CREATE DESCENDING INDEX IDX_PESSOA_CONTATO_CODIGO_DESC ON PESSOA_CONTATO (CODIGO);
CREATE DESCENDING INDEX IDX_ENDERECO_CODIGO_DESC ON ENDERECO (CODIGO);
CREATE DESCENDING INDEX IDX_GRUPO_CODIGO_DESC ON GRUPO (CODIGO);

/* the newest open order is looked up by max(CODIGO) */
CREATE DESCENDING INDEX IDX_VENDAS_MASTER_CODIGO_DESC ON VENDAS_MASTER (CODIGO);
CREATE DESCENDING INDEX IDX_VENDAS_DETALHE_CODIGO_DESC ON VENDAS_DETALHE (CODIGO);

/* batch number at till opening: largest LOTE plus one */
CREATE DESCENDING INDEX IDX_CONTAS_MOV_LOTE_DESC ON CONTAS_MOVIMENTO (LOTE);

/* next bank-slip number */
CREATE DESCENDING INDEX IDX_CRECEBER_NBOLETO_DESC ON CRECEBER (NBOLETO);

/* two terminals must never issue the same fiscal number. A plain UNIQUE
   (FKEMPRESA, MODELO, SERIE, NUMERO) would also compare rows without a number
   (Firebird treats a NULL segment of a compound key as equal), so the key is
   one expression that is NULL unless NUMERO > 0, the rule for a numbered
   receipt. */
CREATE UNIQUE INDEX UQ_NFCE_MASTER_NUMERO ON NFCE_MASTER COMPUTED BY (
    CASE WHEN NUMERO > 0
         THEN FKEMPRESA || '|' || MODELO || '|' || SERIE || '|' || NUMERO
    END);

/* next receipt number: largest NUMERO of the company's series */
CREATE DESCENDING INDEX IDX_NFCE_MASTER_NUMERO_DESC ON NFCE_MASTER (FKEMPRESA, SERIE, NUMERO);

/* next line number of an order: largest ITEM of the order */
CREATE DESCENDING INDEX IDX_VENDAS_DETALHE_ITEM_DESC ON VENDAS_DETALHE (FKVENDA, ITEM);

/* the board's open delivery orders */
CREATE INDEX IDX_VENDAS_MASTER_BOARD ON VENDAS_MASTER (TELA, FECHAR_MOTOBOY, SITUACAO);

/* order lines by order, in line order */
CREATE INDEX IDX_VENDAS_DETALHE_FKVENDA ON VENDAS_DETALHE (FKVENDA, ITEM);

/* payments by order */
CREATE INDEX IDX_VENDAS_FPG_VENDAS_MASTER ON VENDAS_FPG (VENDAS_MASTER);

/* sales reports by period: orders and invoices by their emission date */
CREATE INDEX IDX_VENDAS_MASTER_EMISSAO ON VENDAS_MASTER (DATA_EMISSAO);
CREATE INDEX IDX_NFE_MASTER_EMISSAO ON NFE_MASTER (DATA_EMISSAO);

/* products sold in a till's batch */
CREATE INDEX IDX_VENDAS_MASTER_LOTE ON VENDAS_MASTER (LOTE);
/* a sale's till movement, rewritten when the sale is paid again */
CREATE INDEX IDX_CONTAS_MOV_FKVENDA ON CONTAS_MOVIMENTO (FKVENDA);

/* a customer's open receivables, summed at the credit limit of a payment */
CREATE INDEX IDX_CRECEBER_FKCLIENTE ON CRECEBER (FKCLIENTE, SITUACAO);

/* customer search by name and by mobile */
CREATE INDEX IDX_PESSOA_RAZAO ON PESSOA (RAZAO);
CREATE INDEX IDX_PESSOA_CELULAR1 ON PESSOA (CELULAR1);

/* addresses by person */
CREATE INDEX IDX_ENDERECO_FK_PESSOA ON ENDERECO (FK_PESSOA);

/* receipt by sale, and its lines */
CREATE INDEX IDX_NFCE_MASTER_FK_VENDA ON NFCE_MASTER (FK_VENDA);
CREATE INDEX IDX_NFCE_DETALHE_FKVENDA ON NFCE_DETALHE (FKVENDA);

/* the company's receipts still waiting ('O'), looked up after every NFC-e answered */
CREATE INDEX IDX_NFCE_MASTER_SITUACAO ON NFCE_MASTER (FKEMPRESA, SITUACAO);

/* the company's receipts of a period, staged for the bookkeeping file */
CREATE INDEX IDX_NFCE_MASTER_EMPRESA_EMISSAO ON NFCE_MASTER (FKEMPRESA, DATA_EMISSAO);

/* a bookkeeping batch's document headers, and each header's lines */
CREATE INDEX IDX_SPED_C100_FK_SPED ON SPED_C100 (FK_SPED);
CREATE INDEX IDX_SPED_C170_FK_C100 ON SPED_C170 (FK_C100);

/* the price lookup walks the products in description order, a page at a time */
CREATE INDEX IDX_PRODUTO_DESCRICAO ON PRODUTO (DESCRICAO, CODIGO);

/* a kit's components, read for every line of a kit added, deleted or cancelled */
CREATE INDEX IDX_PRODUTO_COMPOSICAO_KIT ON PRODUTO_COMPOSICAO (FK_PRODUTO);

/* till movements and summary lines by batch and user */
CREATE INDEX IDX_CONTAS_MOV_LOTE_USUARIO ON CONTAS_MOVIMENTO (LOTE, ID_USUARIO);
CREATE INDEX IDX_RESUMO_CAIXA_LOTE_USUARIO ON RESUMO_CAIXA (LOTE, USUARIO);

/* ============================================ generators and triggers */

/* keys the database gives: orders, order lines and rider settlements */
CREATE GENERATOR GEN_VENDAS_MASTER;
CREATE GENERATOR GEN_VENDAS_DETALHE;
CREATE GENERATOR GEN_FECHAMENTO_MOTOBOY;
CREATE GENERATOR GEN_FECHAMENTO_MOTOBOY_ITEM;

SET TERM ^ ;

/* a key given by the writer is kept */
CREATE TRIGGER VENDAS_MASTER_BI FOR VENDAS_MASTER
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.CODIGO IS NULL) THEN
        NEW.CODIGO = NEXT VALUE FOR GEN_VENDAS_MASTER;
END^

CREATE TRIGGER VENDAS_DETALHE_BI FOR VENDAS_DETALHE
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.CODIGO IS NULL) THEN
        NEW.CODIGO = NEXT VALUE FOR GEN_VENDAS_DETALHE;
END^

CREATE TRIGGER FECHAMENTO_MOTOBOY_BI FOR FECHAMENTO_MOTOBOY
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.CODIGO IS NULL) THEN
        NEW.CODIGO = NEXT VALUE FOR GEN_FECHAMENTO_MOTOBOY;
END^

CREATE TRIGGER FECHAMENTO_MOTOBOY_ITEM_BI FOR FECHAMENTO_MOTOBOY_ITEM
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.CODIGO IS NULL) THEN
        NEW.CODIGO = NEXT VALUE FOR GEN_FECHAMENTO_MOTOBOY_ITEM;
END^

SET TERM ; ^

/* Keys the program numbers: one generator per table, GEN_<TABLE> (cut to 31
   characters). A generator gives each value once, outside any transaction, so
   terminals never take the same key. The back office numbers the same tables
   by their largest key plus one; the program moves a generator past the
   table's largest key when it connects and when a generated key is taken. */
CREATE GENERATOR GEN_CAIXA;
CREATE GENERATOR GEN_CONTAS_MOVIMENTO;
CREATE GENERATOR GEN_GAVETA;
CREATE GENERATOR GEN_VENDAS_FPG;
CREATE GENERATOR GEN_CRECEBER;
CREATE GENERATOR GEN_RESUMO_CAIXA;
CREATE GENERATOR GEN_VENDAS_COMPOSICAO;
CREATE GENERATOR GEN_NFCE_MASTER;
CREATE GENERATOR GEN_NFCE_DETALHE;
CREATE GENERATOR GEN_PESSOA;
CREATE GENERATOR GEN_PESSOA_CONTATO;
CREATE GENERATOR GEN_ENDERECO;
CREATE GENERATOR GEN_PESSOA_CONTA;
CREATE GENERATOR GEN_GRUPO;
CREATE GENERATOR GEN_TRADUTOR;
CREATE GENERATOR GEN_IDIOMAS;
CREATE GENERATOR GEN_ETIQUETAS;
CREATE GENERATOR GEN_ETIQUETA_CAMPOS;
CREATE GENERATOR GEN_TRANSPORTADORA;
CREATE GENERATOR GEN_TRANSPORTADORA_MOTORISTA;
CREATE GENERATOR GEN_VEICULOS_REBOQUE;
CREATE GENERATOR GEN_ACERTA_ESTOQUE;
CREATE GENERATOR GEN_SPED;
CREATE GENERATOR GEN_SPED_PARTICIPANTES;
CREATE GENERATOR GEN_SPED_UNIDADE;
CREATE GENERATOR GEN_SPED_PRODUTOS;
CREATE GENERATOR GEN_SPED_H005;
CREATE GENERATOR GEN_SPED_H010;
CREATE GENERATOR GEN_SPED_C100;
CREATE GENERATOR GEN_SPED_C170;
CREATE GENERATOR GEN_SPED_C190;
CREATE GENERATOR GEN_CONFIGURA_PIX;
CREATE GENERATOR GEN_UCTABUSERS;

/* A till's batch (CONTAS_MOVIMENTO.LOTE, also CONTAS.LOTE, VENDAS_MASTER.LOTE,
   RESUMO_CAIXA.LOTE and GAVETA.FLAG) from a generator of its own, moved past
   the largest LOTE at each opening: two terminals opening at once never share
   a batch, and the back office's largest-plus-one batches are skipped. */
CREATE GENERATOR GEN_CONTAS_MOVIMENTO_LOTE;
