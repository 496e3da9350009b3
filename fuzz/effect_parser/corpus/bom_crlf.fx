param float[2] w = 1, 2;
param matrix m = 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;
technique A { pass { blend modulate; fragment %{ void main(){ gw_FragColor = vec4(w[0]); } %} } }
