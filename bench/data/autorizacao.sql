-- Load for the authorisation benchmark (on top of the demo unit): 2,000 cost centres, 500
-- allocations, a paying centre BENCH with 10 receiving centres, and 200 requests of BENCH waiting
-- to be settled.
USE zelmor;
SET @base := (SELECT COALESCE(MAX(id), 0) FROM zelmor.adm_centro_despesa);
INSERT INTO zelmor.adm_centro_despesa (id, Sigla, Descricao_centro, Tipo, posicao)
SELECT @base + seq, CONCAT('C', LPAD(seq, 4, '0')), CONCAT('Centro de bancada ', seq),
       IF(seq % 3 = 0, 'CENTRO PRODUTIVO', 'ADMINISTRATIVO'),
       IF(seq <= 40, CONCAT('9', LPAD(seq, 2, '0')), CONCAT('9', LPAD(seq % 40 + 1, 2, '0'), '.', seq))
  FROM seq_1_to_2000;
INSERT INTO zelmor.adm_dotacoes (Numero, Descricao, Tipo)
SELECT CONCAT('900.000.', seq DIV 100, '.', LPAD(seq, 4, '0')), CONCAT('Dotação de bancada ', seq),
       IF(seq % 2 = 0, 'RECEITA', 'DESPESA')
  FROM seq_1_to_500;

INSERT INTO zelmor.adm_centro_despesa (Sigla, Descricao_centro, Tipo, posicao)
VALUES ('BENCH', 'Centro pagador de bancada', 'CENTRO PRODUTIVO', '901.9999');
SET @pagador := LAST_INSERT_ID();
INSERT INTO zelmor.adm_centro_despesa_taxas (ID_Centro_Despesa, ID_Centro_Receptor, taxa)
SELECT @pagador, @base + seq, 1 + seq / 2 FROM seq_1_to_10;

SET @pessoa := (SELECT MIN(ID_Pessoa) FROM oxa.oxa_pessoa);
SET @empresa := (SELECT MIN(ID_empresa) FROM zelmor.ps_empresa);
INSERT INTO zelmor.ps_autoriza (numero_autorizacao, data, ID_empresa, ID_pessoa, ID_centrodespesa,
    nome_contato, tp_contato, contato, unidade_executora, prazo_pagamento, valor_total, valor_centro,
    autoriza_chefe_centro, autoriza_chefe_departamento, num_notafiscal, baixa)
SELECT CONCAT(LPAD(seq, 4, '0'), '/2099'), NOW() + INTERVAL seq SECOND, @empresa, @pessoa, @pagador,
       'Contato', 1, '(00) 0000-0000', 'Bancada', '30 dias', 1000 + seq, 800, 'S', 'S',
       CONCAT('NF-B', seq), 'N'
  FROM seq_1_to_200;
