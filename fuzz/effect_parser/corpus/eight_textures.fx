param texture t0;
param texture t1;
param texture t2;
param texture t3;
param texture t4;
param texture t5;
param texture t6;
param texture t7;
sampler t7 unit 0;
technique X { pass a { vertex %{ void main(){ gl_Position = gw_FixedPosition(); gw_PassThrough(); } %} fragment %{ void main(){} %} } pass b { cull none; fragment %{ void main(){} %} } }
